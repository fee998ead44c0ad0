#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QTableView;
class QTimer;
class HistoryModel;
class HistorySource;
class HistoryStore;

// "ประวัติการแจ้งเตือน": the alarms of the history, newest first, with the
// outcome of each number; filters by date, room and "not sent only"; a
// double-click shows an alarm's attempts with the modem's words; what the
// filter shows can be exported as CSV. The history is the station's, in
// this process or elsewhere (HistorySource).
class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    explicit HistoryWindow(std::unique_ptr<HistorySource> history, QWidget* parent = nullptr);
    // The history of this process.
    explicit HistoryWindow(HistoryStore& history, QWidget* parent = nullptr);
    ~HistoryWindow() override;

    HistoryModel* model() const { return m_model; }
    // Writes what the filter shows; false after telling the operator why not.
    bool exportTo(const QString& path);

public Q_SLOTS:
    void applyFilter();
    // Follows new entries and outcomes while the newest page is in view; an
    // operator reading older entries is left where they are.
    void refresh();
    void exportCsv();
    void showAttempts(int row);
    // The alarm's detail showAttempts() opened last, while it is open.
    QDialog* shownDetail() const { return m_detail; }

private:
    QPointer<QDialog> m_detail;
    void buildLayout();

    std::unique_ptr<HistorySource> m_history;
    HistoryModel* m_model = nullptr;
    QCheckBox* m_useDates = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QLineEdit* m_room = nullptr;
    QCheckBox* m_notSentOnly = nullptr;
    QTableView* m_grid = nullptr;
    QTimer* m_refresh = nullptr;
};
