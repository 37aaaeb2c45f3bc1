/*
 * Presents the line numbers first_..end_-1 of a TransmittedLines store as list rows, fetching and
 * decoding each line's bytes only when a row is asked for. Sync drops rows from the front when the
 * store has let lines go or the count exceeds maxRows_, adds rows for new lines at the end, and
 * records the widest tab-expanded line. Clear empties the window at the store's current end. data
 * returns the tab-expanded text for display and the raw text for editing.
 */
#include "host/qt/line_list_model.h"

#include <algorithm>

namespace gzhost {

namespace {

constexpr int kTabStop = 4;

}  // namespace

QString ExpandTabs(const QString& text) {
    // Text without tabs or carriage returns is returned unchanged, and no copy is built.
    if (!text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\r'))) return text;
    QString shown;
    shown.reserve(text.size() + kTabStop * 2);
    for (const QChar c : text) {
        if (c == QLatin1Char('\t')) {
            // shown.size() is the current column. In "ab\tc" the tab comes at column 2, so two
            // spaces are added and c lands at column 4.
            shown.append(QString(kTabStop - shown.size() % kTabStop, QLatin1Char(' ')));
        } else if (c == QLatin1Char('\r')) {
            // A carriage return inside a line would start a line of its own
            // in the view's drawing.
            shown.append(QLatin1Char(' '));
        } else {
            shown.append(c);
        }
    }
    return shown;
}

LineListModel::LineListModel(const TransmittedLines& lines, Encoding encoding, size_t maxRows, QObject* parent)
    : QAbstractListModel(parent), lines_(lines), encoding_(encoding), maxRows_(std::max<size_t>(maxRows, 1)) {
    first_ = end_ = lines_.First();
    Sync();
}

void LineListModel::Sync() {
    const size_t end = lines_.size();
    // The new first row is the latest of three limits: the current first_, the oldest line the
    // store keeps, and the cap. For example, with maxRows 100, first_ 120 and a store of 250
    // lines, first becomes 150.
    const size_t first = std::max({first_, lines_.First(), end > maxRows_ ? end - maxRows_ : size_t{0}});
    if (first > first_) {
        // The count of removed rows is capped at end_, so only existing rows are signalled as
        // removed even when first jumps past them. end_ is then raised so that end_ - first_ never
        // goes negative.
        const size_t gone = std::min(first, end_) - first_;
        if (gone > 0) {
            beginRemoveRows(QModelIndex(), 0, static_cast<int>(gone) - 1);
            first_ = first;
            end_ = std::max(end_, first_);
            endRemoveRows();
        }
        first_ = first;
        end_ = std::max(end_, first_);
    }
    if (end > end_) {
        // The insert must be announced before end_ moves. Line can read lines past end_ here
        // because Stored checks against the store, not against end_.
        beginInsertRows(QModelIndex(), static_cast<int>(end_ - first_), static_cast<int>(end - first_) - 1);
        for (size_t n = end_; n < end; ++n) {
            widest_ = std::max(widest_, static_cast<int>(ExpandTabs(Line(static_cast<int>(n - first_))).size()));
        }
        end_ = end;
        endInsertRows();
    }
}

void LineListModel::Clear() {
    beginResetModel();
    // Starting both ends at the store's current size means the next Sync adds only lines that
    // arrive later.
    first_ = end_ = lines_.size();
    widest_ = 0;
    endResetModel();
}

int LineListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(end_ - first_);
}

const std::string* LineListModel::Stored(int row) const {
    if (row < 0) return nullptr;
    const size_t n = first_ + static_cast<size_t>(row);
    // The store may have moved on since the last Sync.
    if (n < lines_.First() || n >= lines_.size()) return nullptr;
    return &lines_[n];
}

QString LineListModel::Line(int row) const {
    const std::string* line = Stored(row);
    if (line == nullptr) return {};
    return encoding_ == Encoding::Latin1 ? QString::fromLatin1(line->data(), static_cast<qsizetype>(line->size()))
                                         : QString::fromUtf8(line->data(), static_cast<qsizetype>(line->size()));
}

QString LineListModel::Text(int from, int to) const {
    QString text;
    // The range is clamped to 0..rowCount, so a range outside the rows gives an empty string.
    for (int row = std::max(from, 0); row < std::min(to, rowCount()); ++row) text += Line(row) + QLatin1Char('\n');
    return text;
}

QVariant LineListModel::data(const QModelIndex& index, int role) const {
    // Returns nothing for invalid indexes and for rows past the last one.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole) return ExpandTabs(Line(index.row()));
    if (role == Qt::EditRole) return Line(index.row());
    return {};
}

}  // namespace gzhost
