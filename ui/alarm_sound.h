#pragma once

#include <QObject>

class QSoundEffect;

// The alarm sound, looped while alarms wait to be acknowledged: a blinking
// display alone is missed by staff who are not looking at the screen. The
// operator can turn it off and on; the choice is remembered. A station
// without a sound device works all the same.
class AlarmSound : public QObject {
    Q_OBJECT
public:
    explicit AlarmSound(QObject* parent = nullptr);

    void setAlarmed(bool alarmed);
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // Whether the sound is meant to be heard now.
    bool isSounding() const { return m_alarmed && m_enabled; }
    const QSoundEffect* effect() const { return m_effect; }
    // Whether the station has a sound output at all.
    static bool hasDevice();

private:
    void apply();

    QSoundEffect* m_effect = nullptr;
    bool m_alarmed = false;
    bool m_enabled = true;
};
