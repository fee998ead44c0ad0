#pragma once

#include <QJsonArray>
#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableWidget;
class StationLink;

// The history of a station that runs elsewhere, read by its desks' command
// (docs/protocol.md, "History"): the alarms of some days or of one room,
// newest first, with how many of their numbers were sent and who
// acknowledged them, and the same written out as CSV. Nothing waits: each
// answer is shown when it comes.
class StationHistoryWindow : public QWidget {
    Q_OBJECT
public:
    explicit StationHistoryWindow(StationLink& link, QWidget* parent = nullptr);

    // Writes the CSV to path once the station answers; the operator hears
    // of a failure.
    void exportTo(const QString& path);

public Q_SLOTS:
    void showAlarms();
    void exportCsv();

private:
    QJsonObject filter(const QString& format) const;
    void showAnswer(const QString& id, const QJsonObject& result);
    void fill(const QJsonArray& alarms);
    void writeCsv(const QString& path, const QString& csv, int alarms);

    StationLink& m_link;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QLineEdit* m_room = nullptr;
    QTableWidget* m_grid = nullptr;
    QString m_shownId;  // the listing asked for last
    QString m_exportId; // the export under way, with its file
    QString m_exportPath;
};
