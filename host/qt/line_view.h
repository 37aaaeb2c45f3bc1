// A long list of text lines that stays light: one row a line over a
// LineListModel, every row the same size, drawn only while on show. Follows
// the newest line while scrolled to the end; rows are selected as whole
// lines and copied with their tabs.
#pragma once

#include <QListView>

namespace gzhost {

class LineListModel;

class LineView : public QListView {
    Q_OBJECT

public:
    explicit LineView(LineListModel* model, QWidget* parent = nullptr);

    LineListModel* Lines() const { return lines_; }
    // The selected rows, oldest first, each ended by a line feed; empty
    // when none is selected.
    QString SelectedText() const;
    // Every row, each ended by a line feed.
    QString AllText() const;
    // The selection, or everything when nothing is selected, to the clipboard.
    void CopyToClipboard() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    LineListModel* lines_;
    bool following_ = true;
};

}  // namespace gzhost
