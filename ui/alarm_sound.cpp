/*
 * Loops a sound while an alarm waits and the operator has it turned on. Both setters store their
 * flag and leave it to apply() to bring playback in line.
 */
#include "ui/alarm_sound.h"

#include <QAudioDevice>
#include <QMediaDevices>

#include <QSettings>
#include <QSoundEffect>

namespace {
const QString kEnabledKey = QStringLiteral("sound/enabled");
}

AlarmSound::AlarmSound(QObject* parent) : QObject(parent)
{
    m_effect = new QSoundEffect(this);
    m_effect->setObjectName(QStringLiteral("AlarmSound"));
    m_effect->setSource(QUrl(QStringLiteral("qrc:/sounds/alarm.wav")));
    m_effect->setLoopCount(QSoundEffect::Infinite);
    // On until the operator has chosen otherwise.
    m_enabled = QSettings().value(kEnabledKey, true).toBool();
}

void AlarmSound::setAlarmed(bool alarmed)
{
    m_alarmed = alarmed;
    apply();
}

void AlarmSound::setEnabled(bool enabled)
{
    m_enabled = enabled;
    QSettings().setValue(kEnabledKey, enabled);
    apply();
}

void AlarmSound::apply()
{
    // A further alarm leaves a running loop alone instead of calling play() again.
    if (isSounding() && !m_effect->isPlaying())
        m_effect->play();
    else if (!isSounding())
        m_effect->stop();
}

bool AlarmSound::hasDevice() { return !QMediaDevices::audioOutputs().isEmpty(); }
