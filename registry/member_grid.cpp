#include "registry/member_grid.h"
#include "core/shown_text.h"
#include "ui/desk_texts.h"

#include "ui/thai_fonts.h"
#include "ui/twips.h"
#include "registry/member_cursor.h"
#include "registry/member_table.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QItemSelectionModel>
#include <QTableView>

namespace {
// In twips, in the order of the model's columns. They add up to 11820, more than the 9615 the grid
// starts with, so the last columns are reached by scrolling.
const int kColumnWidths[] = {1110, 1410, 1410, 1710, 1710, 2385, 2085};

// Draws a header that does not fit its column with "…" at its end, never cut
// inside a character cluster; the whole text is the section's tool tip.
class ElidingHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    // Draws the full header if it fits, else the model's short one, else whichever is there with
    // its end elided. With room for 80 pixels, a full text of 100 and a short one of 70, the short
    // one is drawn whole.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        const QString text = model()->headerData(logicalIndex, orientation()).toString();
        // The room the style draws the label in, which is less than the section.
        const int room = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this).width() -
                         2 * style()->pixelMetric(QStyle::PM_HeaderMargin, &option, this);
        const QString shortText =
            model()->headerData(logicalIndex, orientation(), MemberTable::kShortHeaderRole).toString();
        // Measured in bold: the current column's header is drawn in bold.
        QFont bold = font();
        // Measuring in bold for every section also keeps the text from changing when the current
        // column moves.
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        const bool fits = metrics.horizontalAdvance(text) <= room;
        // elidedText() returns a text that fits unchanged, so this one call serves all the cases.
        option.text = metrics.elidedText(fits || shortText.isEmpty() ? text : shortText,
                                         Qt::ElideRight, room);
        option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
    }
};
} // namespace

MemberGrid::MemberGrid(MemberTable& table, MemberCursor& cursor, QWidget* parent)
    : QGroupBox(QCoreApplication::translate("Kestravo", "ข้อมูลสมาชิกทั้งหมด"), parent), m_table(table),
      m_cursor(cursor) {
    setObjectName(QStringLiteral("Frame10"));
    setGeometry(twipRect(5400, 120, 9735, 9495));
    setFont(ThaiFonts::sansSerif(9, true));
    ThaiFonts::setTextColour(this, DeskTexts::kProblemColour);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("Text_search"));
    m_search->setGeometry(twipRect(120, 330, 4500, 360));
    m_search->setFont(ThaiFonts::sansSerif(9));
    ThaiFonts::setTextColour(m_search, Qt::black);
    m_search->setPlaceholderText(QCoreApplication::translate("Kestravo", "ค้นหาห้องหรือชื่อ"));
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textEdited, this, &MemberGrid::showFirstMatch);
    connect(m_search, &QLineEdit::returnPressed, this, &MemberGrid::showFirstMatch);

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("DataGrid1"));
    m_view->setGeometry(twipRect(0, 750, 9615, 8625));
    m_view->setFont(ThaiFonts::sansSerif(9));
    ThaiFonts::setTextColour(m_view, Qt::black);
    m_view->setHorizontalHeader(new ElidingHeader(Qt::Horizontal, m_view));
    m_view->setModel(&table);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setTabKeyNavigation(false); // Tab leaves the grid; the arrows move in it
    m_view->verticalHeader()->setDefaultSectionSize(20);
    m_view->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    for (int c = 0; c < int(std::size(kColumnWidths)); ++c)
        m_view->setColumnWidth(c, twips(kColumnWidths[c]));

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.row() != m_cursor.position())
                    m_cursor.moveTo(current.row());
            });
    connect(&m_cursor, &MemberCursor::moved, this, &MemberGrid::followCursor);
}

// The margins repeat the constructor's layout: a frame of 9735 by 9495 twips gives a grid of 9615
// by 8625, with 120 left free below it.
void MemberGrid::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    // The grid takes whatever room the frame is given.
    m_view->setGeometry(0, twips(750), width() - twips(120), height() - twips(870));
}

// Stops only the user's input: the grid still follows the cursor while disabled.
void MemberGrid::setBrowsingEnabled(bool enabled)
{
    m_view->setEnabled(enabled);
    m_search->setEnabled(enabled);
}

void MemberGrid::showFirstMatch()
{
    // Without a match the cursor stays where it is.
    if (const std::optional<int> row = m_table.rowMatching(m_search->text()))
        m_cursor.moveTo(*row);
}

void MemberGrid::followCursor()
{
    QItemSelectionModel* selection = m_view->selectionModel();
    // Before the first or after the last record there is no row to show, so the current index is
    // dropped along with the selection.
    if (!m_cursor.isOnRecord()) {
        selection->clear();
        return;
    }
    const QModelIndex index = m_view->model()->index(m_cursor.position(), 0);
    // After a click the row is already current and is left alone, which keeps the clicked column;
    // setting the index would jump to column 0.
    if (selection->currentIndex().row() != index.row())
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                              QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}
