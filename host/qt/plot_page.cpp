/*
 * Builds the Plot tab around a PlotView that reads the page's own PlotData, with Time/Travel
 * buttons, span buttons, Copy, Save and a hint label. On each tick, NewTick feeds the host's
 * clock, a live reading and the count of transmitted lines into the data, then hands the tick to
 * the view. A stand test with a new start time turns the view to travel once. Copy and Save take
 * the view's CSV and picture, and the view's FollowChanged signal sets the hint text.
 */
#include "host/qt/plot_page.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include "host/qt/plot_view.h"
#include "host/qt/window_host.h"

namespace gzhost {

namespace {

// A checkable button in an exclusive group, so one choice of each group shows as checked; tab
// focus only, so a click leaves the focus where it was.
QToolButton* Choice(const QString& text, QWidget* parent, QButtonGroup* group) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::TabFocus);
    group->addButton(b);
    return b;
}

}  // namespace

PlotPage::PlotPage(WindowHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    // The view is made first, since the span buttons read its span and every lambda below calls
    // it.
    view_ = new PlotView(data_, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);

    auto* choices = new QHBoxLayout();
    auto* kinds = new QButtonGroup(this);
    time_ = Choice(tr("Time"), this, kinds);
    time_->setToolTip(tr("Net force against the gauge's clock"));
    travel_ = Choice(tr("Travel"), this, kinds);
    travel_->setToolTip(tr("The last stand test: force against travel, with its target and result"));
    time_->setChecked(true);
    connect(time_, &QAbstractButton::clicked, this, [this] { view_->SetKind(PlotView::Kind::Time); });
    connect(travel_, &QAbstractButton::clicked, this, [this] { view_->SetKind(PlotView::Kind::Travel); });
    choices->addWidget(time_);
    choices->addWidget(travel_);
    choices->addSpacing(12);
    auto* spans = new QButtonGroup(this);
    // A span of 0 ms stands for the whole run.
    const std::pair<const char*, uint32_t> spanChoices[] = {{"10 s", 10000}, {"60 s", 60000}, {"All", 0}};
    for (const auto& [text, ms] : spanChoices) {
        QToolButton* b = Choice(tr(text), this, spans);
        b->setToolTip(tr("The window of time the plot follows"));
        // Checks the button that matches the span the view starts with.
        b->setChecked(ms == view_->Span());
        // A span has meaning only against time, so choosing one also turns the plot back to time.
        connect(b, &QAbstractButton::clicked, this, [this, ms = ms] {
            view_->SetSpan(ms);
            time_->setChecked(true);
            view_->SetKind(PlotView::Kind::Time);
        });
        choices->addWidget(b);
    }
    choices->addStretch(1);
    column->addLayout(choices);
    column->addWidget(view_, 1);

    auto* buttons = new QHBoxLayout();
    auto* copy = new QPushButton(tr("Copy"), this);
    auto* save = new QPushButton(tr("Save\u2026"), this);
    copy->setToolTip(tr("Copy the points shown (CSV) and the picture"));
    save->setToolTip(tr("Save the points shown as CSV, or the picture as PNG or SVG"));
    for (QPushButton* b : {copy, save}) {
        b->setFocusPolicy(Qt::TabFocus);
        buttons->addWidget(b);
    }
    hint_ = new QLabel(this);
    buttons->addWidget(hint_, 1);
    column->addLayout(buttons);
    connect(copy, &QPushButton::clicked, this, &PlotPage::Copy);
    connect(save, &QPushButton::clicked, this, &PlotPage::Save);
    connect(view_, &PlotView::FollowChanged, this, &PlotPage::ShowFollowing);
    // The hint starts empty, as for a view that follows.
    ShowFollowing(true);
}

void PlotPage::ShowFollowing(bool following) {
    hint_->setText(following ? QString() : tr("double-click: follow again"));
}

void PlotPage::NewTick() {
    // The tick is added to the data before the view's NewTick, so the view sees this tick's point.
    data_.Add(host_.TickCountMs(), TakeLiveReading(), host_.Transmitted().size());
    // Each test is known by its start time, so the switch to travel happens once per test. A test
    // that has ended keeps its start time, so a user who turns back to Time stays there until the
    // next test starts.
    if (const StandTestTrace* t = data_.LastTest(); t != nullptr && t->startMs != testShown_) {
        testShown_ = t->startMs;
        travel_->setChecked(true);
        view_->SetKind(PlotView::Kind::Travel);
    }
    view_->NewTick();
}

void PlotPage::Copy() {
    // The clipboard takes ownership of the mime data.
    auto* mime = new QMimeData();
    mime->setText(view_->Csv());
    mime->setImageData(view_->Picture());
    QApplication::clipboard()->setMimeData(mime);
}

void PlotPage::Save() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the host's data directory when there is no Documents folder.
    if (dir.isEmpty() || !QDir(dir).exists()) dir = QString::fromStdString(host_.Options().dataDir);
    QString filter;
    const QString title = tr("Save plot");
    QString path = QFileDialog::getSaveFileName(this, title, QDir(dir).filePath(QStringLiteral("gzsim-plot.csv")),
                                                tr("CSV, the points (*.csv);;PNG picture (*.png);;SVG picture (*.svg)"),
                                                &filter);
    if (path.isEmpty()) return;
    // No known ending: the chosen type's.
    const QString lower = path.toLower();
    if (!lower.endsWith(QLatin1String(".csv")) && !lower.endsWith(QLatin1String(".png")) &&
        !lower.endsWith(QLatin1String(".svg"))) {
        path += filter.contains(QLatin1String("png")) ? QStringLiteral(".png")
                : filter.contains(QLatin1String("svg")) ? QStringLiteral(".svg")
                                                        : QStringLiteral(".csv");
    }
    // SaveTo returns false when the file cannot be opened, written or rendered, and a warning
    // names the path.
    if (!view_->SaveTo(path)) QMessageBox::warning(this, title, tr("Cannot write %1.").arg(path));
}

}  // namespace gzhost
