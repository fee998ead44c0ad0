// The main window's import of members from a Jet 4 member file (.mdb).
#include "core/shown_text.h"
#include "monitor/main_window.h"
#include "ui/desk_texts.h"

#include "members/mdb_member_file.h"
#include "station/database_thread.h"
#include "members/member_store.h"
#include "ui/operator_message.h"
#include "registry/member_cursor.h"
#include "members/member_import.h"
#include "registry/member_panel.h"
#include "registry/member_table.h"

#include <QFileDialog>

#include "ui/window_parts.h"
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

namespace {
const ShownText kTitle = QT_TRANSLATE_NOOP("Kestravo", "นำเข้าข้อมูลสมาชิก");
const ShownText kFinishEditingFirst =
    QT_TRANSLATE_NOOP("Kestravo", "กรุณาบันทึกข้อมูลสมาชิกที่กำลังแก้ไขก่อนนำเข้าข้อมูล");
// %1 is the number of rows in the file, %2 the number the plan would import, and %3 the marked
// preview of the first rows.
const ShownText kAskImport = QT_TRANSLATE_NOOP(
    "Kestravo", "ไฟล์นี้มีข้อมูลสมาชิก %1 รายการ จะนำเข้า %2 รายการ\n%3\nคุณต้องการนำเข้าข้อมูลสมาชิกหรือไม่");
const ShownText kNothingNew = QT_TRANSLATE_NOOP("Kestravo", "ไม่มีข้อมูลสมาชิกใหม่ให้นำเข้า");
const ShownText kImported =
    QT_TRANSLATE_NOOP("Kestravo", "นำเข้าข้อมูลสมาชิก %1 รายการ ไม่นำเข้า %2 รายการ");
const ShownText kNotStored =
    QT_TRANSLATE_NOOP("Kestravo", "ไม่สามารถบันทึกลงฐานข้อมูลได้ ไม่มีข้อมูลใดถูกนำเข้า");
const ShownText kLine = QT_TRANSLATE_NOOP("Kestravo", "แถว %1 ห้อง %2 %3: %4");
constexpr int kRowsShownFirst = 5;
const ShownText kWillImport = QT_TRANSLATE_NOOP("Kestravo", "[นำเข้า] ");
const ShownText kWillNotImport = QT_TRANSLATE_NOOP("Kestravo", "[ไม่นำเข้า] ");
constexpr int kLinesListed = 15;

QString describe(const MemberRecord& r)
{
    return QStringLiteral("%1 %2 %3").arg(r.room.isEmpty() ? QStringLiteral("-") : r.room, r.name, r.surname);
}

// Lists the plan's noted rows, one to a line, for the closing messages. With 20 of them the text
// has 15 lines and then "..."; with exactly 15 there is no "...".
QString listed(const MemberImport::Plan& plan)
{
    QStringList lines;
    // The row number fills %1 first, then the three texts go in with one call, so a percent sign
    // in a name is not taken for a placeholder.
    for (const MemberImport::Line& line : plan.listed.mid(0, kLinesListed))
        lines.append(kLine.arg(line.row)
                         .arg(line.record.room.isEmpty() ? QStringLiteral("-") : line.record.room,
                              line.record.name, MemberImport::noteText(line.note)));
    if (plan.listed.size() > kLinesListed)
        lines.append(QStringLiteral("..."));
    return lines.join(QLatin1Char('\n'));
}
constexpr int kProgressFollowMs = 100;
// Ten minutes in milliseconds; the no-answer message divides by 1000 and says 600 seconds.
constexpr int kImportWaitMs = 10 * 60 * 1000;
const ShownText kNoAnswer = DeskTexts::kDatabaseNoAnswer;
} // namespace

void MainWindow::importMdbFile()
{
    // From the user's documents, never the folder the program was started in.
    const QString path = QFileDialog::getOpenFileName(
        this, kTitle, documentsFolder(),
        QStringLiteral("Access (*.mdb)"));
    if (!path.isEmpty())
        importMembers(path);
}

bool MainWindow::importMembers(const QString& path)
{
    // Refused during an edit because a successful import reloads the table and moves the cursor
    // the panel follows.
    if (m_panel->isEditing()) {
        OperatorMessage::error(this, OperatorMessage::kErrorTitle, kFinishEditingFirst);
        return false;
    }
    const MdbMemberFile::Contents contents = MdbMemberFile::read(path);
    const QString problem = MemberImport::problemText(contents);
    // The database is read only when the file itself is usable, so an empty result here means
    // either a bad file or a failed read; the message below tells them apart by the problem text.
    const auto stored = problem.isEmpty() ? m_database.readMembers() : std::nullopt;
    if (!problem.isEmpty() || !stored) {
        OperatorMessage::error(this, OperatorMessage::kErrorTitle,
                               problem.isEmpty()
                                   ? kNotStored + QLatin1Char('\n') + m_database.state().lastError
                                   : problem);
        return false;
    }
    const MemberImport::Plan plan = MemberImport::plan(*stored, contents.rows);
    // The first rows, each marked with what the import does with it.
    QStringList first;
    // Plan rows count from 1 and the list from 0, hence row - 1 below. A file of 3 rows previews
    // all 3, one of 8 previews rows 1 to 5.
    for (int row = 1; row <= std::min(int(contents.rows.size()), kRowsShownFirst); ++row) {
        const MemberImport::Note note = MemberImport::noteOf(plan, row);
        first.append((MemberImport::isImported(note) ? kWillImport : kWillNotImport) +
                     describe(contents.rows.at(row - 1)) +
                     (note == MemberImport::Note::Imported ? QString()
                                                           : QStringLiteral(" (%1)").arg(MemberImport::noteText(note))));
    }
    // The preview goes in last, so a percent sign in a member's name is not filled by a later
    // argument.
    if (!OperatorMessage::ask(this, kAskImport.arg(contents.rows.size())
                                        .arg(plan.toImport.size())
                                        .arg(first.join(QLatin1Char('\n')))))
        return false;
    // Comes after the question, so a Yes with nothing to import still gets the list of noted rows.
    if (plan.toImport.isEmpty()) {
        OperatorMessage::inform(this, kTitle, kNothingNew + QLatin1Char('\n') + listed(plan));
        return false;
    }

    // The null button text leaves out the cancel button: once started, the storing cannot be
    // stopped from here.
    QProgressDialog progress(kTitle, QString(), 0, int(plan.toImport.size()), this);
    progress.setObjectName(QStringLiteral("Progress_import"));
    progress.setWindowTitle(kTitle); // not the program's file name
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // The rows are stored on the database thread; the dialog follows its count.
    auto done = std::make_shared<QAtomicInt>(0);
    QTimer follow;
    // The count crosses threads through the atomic, and the dialog is touched only from this timer
    // on the window's own thread.
    connect(&follow, &QTimer::timeout, &progress, [&progress, done] { progress.setValue(done->loadRelaxed()); });
    follow.start(kProgressFollowMs);
    // The task holds its own copy of the rows and a share of the counter, so it needs nothing from
    // this function's stack if the wait ends first. The error text is fetched in the same task,
    // right after the insert it belongs to.
    const auto result = m_database.withMembers(kImportWaitMs, [rows = plan.toImport, done](MemberStore& store) {
        const bool storedAll = store.insertAll(rows, [done](int count) { done->storeRelaxed(count); });
        return std::make_pair(storedAll, store.lastError());
    });
    // Stopped before the reset, so no later tick sets a value on the closed dialog.
    follow.stop();
    progress.reset();
    // An empty result means no answer within the wait; a false first value means the store
    // refused, with its reason in the second.
    if (!result || !result->first) {
        OperatorMessage::error(this, OperatorMessage::kErrorTitle,
                               kNotStored + QLatin1Char('\n') +
                                   (result ? result->second : kNoAnswer.arg(kImportWaitMs / 1000)));
        return false;
    }
    // Taken before the reload so the operator returns to the same position afterwards.
    const int position = m_cursor->position();
    m_table->reload(); // the grid shows the new members at once
    m_cursor->moveTo(position);
    OperatorMessage::inform(this, kTitle,
                            kImported.arg(plan.toImport.size()).arg(plan.skipped) +
                                (plan.listed.isEmpty() ? QString() : QLatin1Char('\n') + listed(plan)));
    return true;
}
