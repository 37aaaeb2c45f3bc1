#include "host/qt/line_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

#include "host/qt/line_list_model.h"

namespace gzhost {

namespace {

// Every row as wide as the widest line and one line high: the view asks
// once (uniform sizes), not for each of thousands of rows.
class LineDelegate : public QStyledItemDelegate {
public:
    LineDelegate(const LineListModel& lines, QObject* parent) : QStyledItemDelegate(parent), lines_(lines) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        const QFontMetrics metrics(option.font);
        return {metrics.horizontalAdvance(QLatin1Char('x')) * (lines_.WidestLine() + 1) + 2 * kMargin,
                metrics.height()};
    }

private:
    static constexpr int kMargin = 4;
    const LineListModel& lines_;
};

}  // namespace

LineView::LineView(LineListModel* model, QWidget* parent) : QListView(parent), lines_(model) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setItemDelegate(new LineDelegate(*model, this));
    setModel(model);
    setUniformItemSizes(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::ClickFocus);
    // Scrolled to the end when lines come: the new ones show.
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        following_ = verticalScrollBar()->value() >= verticalScrollBar()->maximum();
    });
    // New rows lay the list out again, and with it ask the rows' one size
    // anew: a longer line widens them all.
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] {
        if (following_) scrollToBottom();
    });
}

QString LineView::SelectedText() const {
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QString text;
    for (const QModelIndex& row : rows) text += lines_->Line(row.row()) + QLatin1Char('\n');
    return text;
}

QString LineView::AllText() const { return lines_->Text(0, lines_->rowCount()); }

void LineView::CopyToClipboard() const {
    const QString selected = SelectedText();
    QApplication::clipboard()->setText(selected.isEmpty() ? AllText() : selected);
}

void LineView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        // The whole selection, not only the current row as a list would.
        QApplication::clipboard()->setText(SelectedText());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

}  // namespace gzhost
