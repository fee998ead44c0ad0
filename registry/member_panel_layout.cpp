// The member panel's controls, placed as the window was drawn up (in twips).
#include "core/shown_text.h"
#include "registry/member_panel.h"
#include "ui/desk_texts.h"

#include "ui/picture_button.h"
#include "ui/thai_fonts.h"
#include "ui/twips.h"

#include <QIcon>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QToolButton>

namespace {

// One captioned frame and the line edit inside it. Left, top and width are twips within the panel
// and place the frame; the edit's own place is worked out from the frame by boxPlaceIn. The
// captions are only marked for translation here and are translated when buildLayout runs.
struct BoxPlace {
    const char* frameName;
    const char* caption;
    int left, top, width;
    const char* boxName;
};

// In record order: room, name, surname, phone 1, phone 2, phone 3, message.
const BoxPlace kBoxes[MemberRecord::kFieldCount] = {
    {"Frame4", QT_TRANSLATE_NOOP("Kestravo", "หมายเลขห้อง"), 120, 360, 4935, "Text_Room"},
    {"Frame42", QT_TRANSLATE_NOOP("Kestravo", "ชื่อ"), 120, 1200, 2415, "Text_Name"},
    {"Frame2", QT_TRANSLATE_NOOP("Kestravo", "นามสกุล"), 2640, 1200, 2415, "Text_Surname"},
    {"Frame3", QT_TRANSLATE_NOOP("Kestravo", "เบอร์โทรศัพท์ <1>"), 120, 2040, 2415, "Text_Phone_1"},
    {"Frame6", QT_TRANSLATE_NOOP("Kestravo", "เบอร์โทรศัพท์ <2>"), 2640, 2040, 2415, "Text_Phone_2"},
    {"Frame7", QT_TRANSLATE_NOOP("Kestravo", "เบอร์โทรศัพท์สถานีตำรวจท้องที่ <3>"), 120, 2880, 4935,
     "Text_Phone_3"},
    {"Frame18", QT_TRANSLATE_NOOP("Kestravo", "ข้อความจัดส่ง"), 120, 3720, 4935, "Text_data_sms"},
};

// The caption and font are set here, before the edit is placed, because boxPlaceIn measures the
// caption as the frame then draws it.
QGroupBox* captionedFrame(QWidget* parent, const char* name, const QString& caption,
                          const QColor& colour, const QRect& geometry)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(geometry);
    frame->setFont(ThaiFonts::sansSerif(9, true));
    ThaiFonts::setTextColour(frame, colour);
    return frame;
}

// The box sits below the frame's caption, its vowels below the line
// included, and inside the frame's bottom line; drawn up in twips, it stood
// on the top line, which a Thai caption pushes down.
QRect boxPlaceIn(QGroupBox* frame, int widthTwips)
{
    // The option is filled by hand because QGroupBox keeps its own initStyleOption protected.
    // Without the title and the label subcontrol the style would have no caption to measure.
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect line = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                      QStyle::SC_GroupBoxFrame, frame);
    const QRect caption = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxLabel, frame);
    // The lowest of three limits wins. At 15 twips to the pixel, 240 twips is 16; with a caption
    // whose bottom is at 19, top becomes 20.
    const int top = std::max({twips(240), line.top() + 3, caption.bottom() + 1});
    // The height shrinks rather than cross the bottom line: in a frame 49 pixels high with top at
    // 20, the edit gets min(27, 49 - 20 - 3) = 26.
    const int height = std::min(twips(405), frame->height() - top - 3);
    return {twips(120), top, twips(widthTwips), height};
}

// At 2295 by 855 twips the buttons form two columns, at 120 and 2520, and three rows 960 apart,
// which leaves 105 twips between neighbours.
QToolButton* commandButton(QWidget* parent, const char* name, const QString& caption,
                           const QString& icon, int left, int top)
{
    return addPictureButton(parent, name, caption, icon, twipRect(left, top, 2295, 855), {24, 24});
}

} // namespace

void MemberPanel::buildLayout()
{
    setObjectName(QStringLiteral("Frame1"));
    setTitle(QCoreApplication::translate("Kestravo", "ข้อมูลสมาชิก"));
    setFont(ThaiFonts::sansSerif(9, true));
    ThaiFonts::setTextColour(this, DeskTexts::kProblemColour);
    setGeometry(twipRect(120, 120, 5175, 7695));

    for (int i = 0; i < MemberRecord::kFieldCount; ++i) {
        const BoxPlace& place = kBoxes[i];
        QGroupBox* frame = captionedFrame(
            this, place.frameName, QCoreApplication::translate("Kestravo", place.caption), Qt::blue,
            twipRect(place.left, place.top, place.width, 735));
        auto* box = new QLineEdit(frame);
        box->setObjectName(QLatin1String(place.boxName));
        box->setGeometry(boxPlaceIn(frame, place.width > 3000 ? 4695 : 2175));
        box->setMaxLength(typedLimit(i));
        box->setAlignment(Qt::AlignCenter);
        box->setFont(ThaiFonts::sansSerif(9));
        ThaiFonts::setTextColour(box, Qt::black);
        m_boxes[i] = box;
    }

    auto* commands = new QGroupBox(this);
    commands->setObjectName(QStringLiteral("Frame5"));
    commands->setGeometry(twipRect(120, 4440, 4935, 3135));
    ThaiFonts::setTextColour(commands, Qt::black);
    m_add =
        commandButton(commands, "CommandAdd", QCoreApplication::translate("Kestravo", "เพิ่มสมาชิก"),
                      ":/icons/add.png", 120, 240);
    m_edit =
        commandButton(commands, "CommandAddUP", QCoreApplication::translate("Kestravo", "แก้ไขข้อมูล"),
                      ":/icons/edit.png", 2520, 240);
    m_save = commandButton(commands, "CommandAddData",
                           QCoreApplication::translate("Kestravo", "บันทึกข้อมูล"), ":/icons/save.png",
                           120, 1200);
    m_delete = commandButton(commands, "CommandDeleAll",
                             QCoreApplication::translate("Kestravo", "ลบข้อมูลสมาชิก"),
                             ":/icons/delete.png", 2520, 1200);
    m_back =
        commandButton(commands, "CommandBack", QCoreApplication::translate("Kestravo", "ก่อนหน้า"),
                      ":/icons/back.png", 120, 2160);
    m_next = commandButton(commands, "CommandNext", QCoreApplication::translate("Kestravo", "ถัดไป"),
                           ":/icons/next.png", 2520, 2160);
}
