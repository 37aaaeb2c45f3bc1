/*
 * Builds a dock with four tabs: the host's transmitted lines, log lines this panel collects
 * itself, a tree of the gauge's state, and a plot page. Update is called after each tick: it syncs
 * both line models, turns newly taken log text into whole lines, moves the plot on, and refills
 * the state tree once at least four calls have passed, but only while the panel is visible and the
 * State tab is current. Switching to the State tab refills it at once. StateValue reads the tree
 * back, so it returns only what the last ShowState wrote.
 */
#include "host/qt/side_panel.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "host/common/json.h"
#include "host/common/state_json.h"
#include "host/qt/line_list_model.h"
#include "host/qt/line_view.h"
#include "host/qt/plot_page.h"
#include "host/qt/window_host.h"

namespace gzhost {

namespace {

// The Data page shows what the host keeps of the transmitted lines, at most
// this many; the Log page keeps its own lines, the newest this many shown.
constexpr size_t kMaxDataLines = 20000;
constexpr size_t kMaxLogLines = 5000;
// The state table is rebuilt five times a second at most.
constexpr int kTicksPerStateUpdate = 4;

// Indexed by the integer value of "screen"; Decorated's bound of 6 matches this array's six
// entries.
const char* const kScreenNames[] = {"menu", "data memory", "main", "test", "editor", "info"};
// Indexed by the integer value of "g_unit", with the same bound of 6.
const char* const kUnitNames[] = {"kgf", "lbf", "N", "OZF", "gf", "User"};

// Only scalars get text; objects and arrays return empty, since their children carry the content.
// Numbers go through Dump, so they read as the JSON writer prints them.
QString ValueText(const Json& v) {
    switch (v.kind()) {
        case Json::Kind::Null: return QStringLiteral("null");
        case Json::Kind::Bool: return v.boolean() ? QStringLiteral("true") : QStringLiteral("false");
        case Json::Kind::String: return QString::fromStdString(v.text());
        case Json::Kind::Int:
        case Json::Kind::Float: return QString::fromStdString(v.Dump());
        default: return {};
    }
}

// A name beside the numbers a reader would otherwise look up.
QString Decorated(const QString& path, const Json& v, QString text) {
    // Only integers get a name, and only at the exact full path: "screen" with value 2 shows "2
    // (main)", but a nested "x.screen" is left as it is.
    if (v.kind() != Json::Kind::Int) return text;
    const auto n = static_cast<long long>(v.number());
    if (path == QLatin1String("screen") && n >= 0 && n < 6) return text + " (" + kScreenNames[n] + ")";
    if (path == QLatin1String("g_unit") && n >= 0 && n < 6) return text + " (" + kUnitNames[n] + ")";
    return text;
}

}  // namespace

SidePanel::SidePanel(WindowHost& host, QWidget* parent)
    : QDockWidget(tr("Gauge data"), parent), host_(host), logLines_(kMaxLogLines) {
    setObjectName(QStringLiteral("sidePanel"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    tabs_ = new QTabWidget(this);

    // The data model reads the host's transmitted lines as Latin-1, while the log model reads this
    // panel's own logLines_ as UTF-8.
    data_ = new LineView(
        new LineListModel(host_.Transmitted(), LineListModel::Encoding::Latin1, kMaxDataLines, this), this);
    data_->setToolTip(tr("Lines the gauge transmits (DATA key, memory export), newest last"));
    log_ = new LineView(new LineListModel(logLines_, LineListModel::Encoding::Utf8, kMaxLogLines, this), this);
    log_->setToolTip(tr("The log channel, as the gzlog viewer shows it"));
    QWidget* dataPage = TextPage(data_, tr("Save transmitted lines"), QStringLiteral("gzsim-data"));
    // The serial label is added only if the port is already open when the panel is built.
    if (host_.Serial().IsOpen()) {
        auto* serial = new QLabel(tr("Also on the serial port %1").arg(QString::fromStdString(host_.Serial().Path())), dataPage);
        serial->setTextInteractionFlags(Qt::TextSelectableByMouse);
        dataPage->layout()->addWidget(serial);
    }
    tabs_->addTab(dataPage, tr("&Data"));
    tabs_->addTab(TextPage(log_, tr("Save log"), QStringLiteral("gzsim-log")), tr("&Log"));

    state_ = new QTreeWidget(this);
    state_->setColumnCount(2);
    state_->setHeaderLabels({tr("Name"), tr("Value")});
    state_->setUniformRowHeights(true);
    state_->setFocusPolicy(Qt::ClickFocus);
    state_->setToolTip(tr("The gauge's state, as the scenario command `state` prints it"));
    state_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    stateRoot_ = state_->invisibleRootItem();
    tabs_->addTab(state_, tr("S&tate"));
    plot_ = new PlotPage(host_, this);
    tabs_->addTab(plot_, tr("&Plot"));
    // Room for a transmitted line and the state's names and values.
    tabs_->setMinimumWidth(tabs_->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 44);
    setWidget(tabs_);
    // A refill on switching to the tab, so the table never shows values from before it was hidden
    // until the next tick that refills it.
    connect(tabs_, &QTabWidget::currentChanged, this, [this] {
        if (tabs_->currentWidget() == state_) ShowState();
    });
}

QWidget* SidePanel::TextPage(LineView* view, const QString& saveTitle, const QString& stem) {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(2, 2, 2, 2);
    column->addWidget(view, 1);
    auto* buttons = new QHBoxLayout();
    auto* copy = new QPushButton(tr("Copy"), page);
    auto* save = new QPushButton(tr("Save\u2026"), page);
    auto* clear = new QPushButton(tr("Clear"), page);
    for (QPushButton* b : {copy, save, clear}) {
        b->setFocusPolicy(Qt::TabFocus);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    copy->setToolTip(tr("Copy the selection, or everything when nothing is selected"));
    connect(copy, &QPushButton::clicked, view, &LineView::CopyToClipboard);
    connect(save, &QPushButton::clicked, this, [this, view, saveTitle, stem] { SaveText(view, saveTitle, stem); });
    // Clear empties the view's model directly, so it affects only the page it sits on.
    connect(clear, &QPushButton::clicked, view->Lines(), &LineListModel::Clear);
    return page;
}

void SidePanel::SaveText(LineView* view, const QString& title, const QString& stem) {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // When there is no usable Documents folder, the dialog opens in the host's data directory
    // instead.
    if (dir.isEmpty() || !QDir(dir).exists()) dir = QString::fromStdString(host_.Options().dataDir);
    const QString path = QFileDialog::getSaveFileName(this, title, QDir(dir).filePath(stem + ".txt"),
                                                      tr("Text files (*.txt);;All files (*)"));
    if (path.isEmpty()) return;
    QFile file(path);
    // A failed open, write or flush all give the same warning; a partly written file is left as it
    // is.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(view->AllText().toUtf8()) < 0 || !file.flush()) {
        QMessageBox::warning(this, title, tr("Cannot write %1.").arg(path));
    }
}

void SidePanel::Update() {
    data_->Lines()->Sync();
    // The log lines are taken before the log model syncs, so lines that ended in this tick show in
    // the same Update.
    TakeLogLines();
    log_->Lines()->Sync();
    plot_->NewTick();
    if (++ticksSinceState_ >= kTicksPerStateUpdate && isVisible() && tabs_->currentWidget() == state_) ShowState();
}

void SidePanel::TakeLogLines() {
    // Whole lines only: a line's end may come with a later write.
    pendingLog_ += host_.TakeLogText();
    size_t start = 0;
    // With "a\r\nb\nc" pending, this adds "a" and "b", and the erase below keeps "c" until its
    // newline arrives.
    for (size_t end; (end = pendingLog_.find('\n', start)) != std::string::npos; start = end + 1) {
        // Many log lines end in CR LF: the CR is no part of the text.
        size_t length = end - start;
        if (length > 0 && pendingLog_[end - 1] == '\r') --length;
        logLines_.Add(pendingLog_.substr(start, length));
    }
    pendingLog_.erase(0, start);
}

void SidePanel::ShowState() {
    ticksSinceState_ = 0;
    // Repaints are held off while the tree's items are rewritten, and shown once at the end.
    state_->setUpdatesEnabled(false);
    Fill(stateRoot_, BuildState(host_.TickCountMs()), QString());
    state_->setUpdatesEnabled(true);
}

void SidePanel::Fill(QTreeWidgetItem* parent, const Json& value, const QString& path) {
    // Children are matched by their place: the state always lists the same
    // keys in the same order, and only arrays grow or shrink.
    int index = 0;
    // Items are reused by position and their texts are set only when they differ, so a refill of
    // an unchanged state changes no item.
    const auto child = [&](const QString& name, const Json& v) {
        QTreeWidgetItem* item = parent->child(index);
        if (item == nullptr) {
            item = new QTreeWidgetItem(parent);
            // The top level opens; the long lists stay closed until asked.
            if (parent == stateRoot_ && name != QLatin1String("settings") && name != QLatin1String("memory")) {
                item->setExpanded(true);
            }
        }
        if (item->text(0) != name) item->setText(0, name);
        const QString childPath = path.isEmpty() ? name : path + '.' + name;
        const QString text = Decorated(childPath, v, ValueText(v));
        if (item->text(1) != text) item->setText(1, text);
        Fill(item, v, childPath);
        ++index;
    };
    if (value.kind() == Json::Kind::Object) {
        for (const auto& [name, v] : value.members()) child(QString::fromStdString(name), v);
    } else if (value.kind() == Json::Kind::Array) {
        // Array items are named by the running index: 0, 1, 2 and so on.
        for (const Json& v : value.items()) child(QString::number(index), v);
    }
    while (parent->childCount() > index) delete parent->takeChild(parent->childCount() - 1);
}

QString SidePanel::StateValue(const QString& path) const {
    QTreeWidgetItem* item = stateRoot_;
    // Takes the first child whose name matches at each level. "force.net" finds "force" under the
    // root, then "net" under it. Any missing part gives an empty result.
    for (const QString& part : path.split('.')) {
        QTreeWidgetItem* found = nullptr;
        for (int i = 0; i < item->childCount() && found == nullptr; ++i) {
            if (item->child(i)->text(0) == part) found = item->child(i);
        }
        if (found == nullptr) return {};
        item = found;
    }
    return item->text(1);
}

}  // namespace gzhost
