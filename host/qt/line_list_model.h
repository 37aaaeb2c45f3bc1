// The rows of a line view (the side panel's Data and Log pages): the lines a
// TransmittedLines keeps, from the oldest it keeps or the first after a
// Clear to the newest, at most a given count. The lines have one home, the
// store; a row is only a line's number until it is drawn.
#pragma once

#include <QAbstractListModel>

#include "host/common/transmitted_lines.h"

namespace gzhost {

class LineListModel : public QAbstractListModel {
    Q_OBJECT

public:
    // How the store's bytes read: the gauge's 8-bit text, or the host's UTF-8.
    enum class Encoding { Latin1, Utf8 };

    LineListModel(const TransmittedLines& lines, Encoding encoding, size_t maxRows, QObject* parent = nullptr);

    // Brings the rows up to the store: rows for its new lines at the end,
    // the rows of lines it let go (or beyond the count) gone from the start.
    void Sync();
    // No rows until the store's next line.
    void Clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display: the text with its tabs as spaces to the next stop of four
    // (a view's own tab stops are far apart); any other role: the text.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // A row's text as the gauge sent it, empty for a row that is not there.
    QString Line(int row) const;
    // The rows from..to-1, each ended by a line feed.
    QString Text(int from, int to) const;
    // The most characters of a row shown since the last Clear: the width
    // every row is given.
    int WidestLine() const { return widest_; }

private:
    const std::string* Stored(int row) const;

    const TransmittedLines& lines_;
    const Encoding encoding_;
    const size_t maxRows_;
    size_t first_ = 0;  // the line number of row 0
    size_t end_ = 0;    // one past the line number of the last row
    int widest_ = 0;
};

// The text as shown: tabs to the next stop of four columns.
QString ExpandTabs(const QString& text);

}  // namespace gzhost
