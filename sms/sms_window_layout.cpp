// The SMS window's controls, placed as the window was drawn up (in twips).
#include "core/shown_text.h"
#include "sms/sms_window.h"
#include "ui/desk_texts.h"

#include "ui/picture_button.h"
#include "ui/thai_fonts.h"
#include "ui/twips.h"
#include "ui/window_parts.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolButton>

namespace {

// The same peach that showReports gives a box with nothing to report.
const QColor kReportBackground(255, 224, 192);
// Used twice: the client area grows by it to 4665 + 1800 = 6465 twips, and the frame itself is 60
// lower, 1740. Starting at 4560, the frame ends at 6300 and leaves 165 below it.
constexpr int kSenderFrameHeight = 1800;

// Lines are placed 300 twips apart and are 270 high. The fifth, at 1440, ends at 1710 within the
// frame's 1740, so another line needs a larger kSenderFrameHeight.
QLabel* senderLine(QWidget* parent, const char* name, int top)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(twipRect(120, top, 4575, 270));
    label->setFont(ThaiFonts::sansSerif(8.25));
    ThaiFonts::setTextColour(label, Qt::black);
    return label;
}

QGroupBox* numberFrame(QWidget* parent, const char* name, const QString& caption, int top)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(twipRect(120, top, 4575, 735));
    frame->setFont(ThaiFonts::sansSerif(8.25, true));
    ThaiFonts::setTextColour(frame, Qt::blue);
    return frame;
}

// The box must be a direct child of its frame: showReports reaches the frame through
// parentWidget() to change its title.
QLineEdit* makeReportBox(QWidget* frame, const char* name)
{
    auto* box = new QLineEdit(frame);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(twipRect(120, 240, 4335, 405));
    box->setAlignment(Qt::AlignCenter);
    box->setReadOnly(true);
    box->setFont(ThaiFonts::sansSerif(8.25));
    ThaiFonts::setTextColour(box, Qt::black);
    ThaiFonts::setBackground(box, kReportBackground);
    return box;
}

} // namespace

// Called once, from the constructor, before anything is shown. Qt's parent and child ownership
// frees the controls with the window; the members only point at them.
void SmsWindow::buildLayout()
{
    auto* menuBar = new QMenuBar(this);
    QAction* close = menuBar->addAction(QCoreApplication::translate("Kestravo", "&Close"));
    close->setObjectName(QStringLiteral("close"));
    // This menu entry and the picture button below both go through QWidget::close, so either one
    // destroys the window as its delete-on-close attribute asks.
    connect(close, &QAction::triggered, this, &QWidget::close);

    // Below the report, what the sender is doing: the window was drawn 4665
    // twips high, the sender's frame adds to it.
    QWidget* client = addMenuAndClientArea(this, menuBar, twipSize(5010, 4665 + kSenderFrameHeight));

    auto* report =
        new QGroupBox(QCoreApplication::translate("Kestravo", "รายงานผลการส่ง SMS"), client);
    report->setObjectName(QStringLiteral("Frame2"));
    report->setGeometry(twipRect(120, 120, 4815, 4455));
    report->setFont(ThaiFonts::sansSerif(9.75, true));
    ThaiFonts::setTextColour(report, DeskTexts::kProblemColour);

    // The index is the place of the number in the run: box 0 shows numbers[0], and so on. The
    // captions given here last only until showReports sets the titles for the run at hand.
    m_reports[0] =
        makeReportBox(numberFrame(report, "Frame3",
                                  QCoreApplication::translate("Kestravo", "เบอร์โทรศัพท์ <1>"), 360),
                      "Text_Phone_1");
    m_reports[1] =
        makeReportBox(numberFrame(report, "Frame6",
                                  QCoreApplication::translate("Kestravo", "เบอร์โทรศัพท์ <2>"), 1200),
                      "Text_Phone_2");
    m_reports[2] = makeReportBox(
        numberFrame(report, "Frame7",
                    QCoreApplication::translate("Kestravo", "เบอร์โทรศัพท์สถานีตำรวจท้องที่"), 2040),
        "Text_Phone_3");

    m_status = new QLabel(report);
    m_status->setObjectName(QStringLiteral("Label_sus"));
    m_status->setGeometry(twipRect(120, 2760, 4455, 615));
    m_status->setAlignment(Qt::AlignCenter);
    // These are the words and font of a run in progress. showStatus skips the fitting when the
    // text is unchanged, so a window opened during a run keeps the font fitted here.
    ThaiFonts::setFittedText(m_status,
                             QCoreApplication::translate("Kestravo", "กำลังทำการส่งข้อความ SMS"),
                             ThaiFonts::angsana(24, true));
    ThaiFonts::setTextColour(m_status, DeskTexts::kProblemColour);

    QToolButton* closeButton = addPictureButton(
        report, "Command2", QCoreApplication::translate("Kestravo", "Close"),
        QStringLiteral(":/icons/exit.bmp"), twipRect(120, 3480, 4575, 855), {32, 28});
    connect(closeButton, &QToolButton::clicked, this, &QWidget::close);

    // A child of the client area, not of the report frame, so its position counts from the top of
    // the client area.
    auto* senderFrame = new QGroupBox(QCoreApplication::translate("Kestravo", "การส่ง"), client);
    senderFrame->setObjectName(QStringLiteral("Frame_sender"));
    senderFrame->setGeometry(twipRect(120, 4560, 4815, kSenderFrameHeight - 60));
    senderFrame->setFont(ThaiFonts::sansSerif(8.25, true));
    ThaiFonts::setTextColour(senderFrame, Qt::blue);
    m_alert = senderLine(senderFrame, "Label_alert", 240);
    m_activity = senderLine(senderFrame, "Label_activity", 540);
    m_queue = senderLine(senderFrame, "Label_queue", 840);
    m_modem = senderLine(senderFrame, "Label_modem", 1140);
    m_received = senderLine(senderFrame, "Label_received", 1440);
}
