#include "host/qt/side_panel.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "host/common/json.h"
#include "host/common/state_json.h"
#include "host/qt/plot_page.h"
#include "host/qt/window_host.h"

namespace gzhost {

namespace {

constexpr int kMaxDataLines = 20000;
constexpr int kMaxLogLines = 5000;
// The state table is rebuilt five times a second at most.
constexpr int kTicksPerStateUpdate = 4;

const char* const kScreenNames[] = {"menu", "data memory", "main", "test", "editor", "info"};
const char* const kUnitNames[] = {"kgf", "lbf", "N", "OZF", "gf", "User"};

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
    if (v.kind() != Json::Kind::Int) return text;
    const auto n = static_cast<long long>(v.number());
    if (path == QLatin1String("screen") && n >= 0 && n < 6) return text + " (" + kScreenNames[n] + ")";
    if (path == QLatin1String("g_unit") && n >= 0 && n < 6) return text + " (" + kUnitNames[n] + ")";
    return text;
}

}  // namespace

SidePanel::SidePanel(WindowHost& host, QWidget* parent) : QDockWidget(tr("Gauge data"), parent), host_(host) {
    setObjectName(QStringLiteral("sidePanel"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    tabs_ = new QTabWidget(this);

    data_ = new QPlainTextEdit(this);
    data_->setMaximumBlockCount(kMaxDataLines);
    data_->setToolTip(tr("Lines the gauge transmits (DATA key, memory export), newest last"));
    log_ = new QPlainTextEdit(this);
    log_->setMaximumBlockCount(kMaxLogLines);
    log_->setToolTip(tr("The log channel, as the gzlog viewer shows it"));
    for (QPlainTextEdit* view : {data_, log_}) {
        view->setReadOnly(true);
        view->setLineWrapMode(QPlainTextEdit::NoWrap);
        view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        // The transmitted fields are tab-separated: narrow stops keep a line
        // within the panel.
        view->setTabStopDistance(view->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 4);
        view->setFocusPolicy(Qt::ClickFocus);
    }
    QWidget* dataPage = TextPage(data_, tr("Save transmitted lines"), QStringLiteral("gzsim-data"));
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
    connect(tabs_, &QTabWidget::currentChanged, this, [this] {
        if (tabs_->currentWidget() == state_) ShowState();
    });
}

QWidget* SidePanel::TextPage(QPlainTextEdit* view, const QString& saveTitle, const QString& stem) {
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
    connect(copy, &QPushButton::clicked, this, [view] {
        const QString selected = view->textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n');
        QApplication::clipboard()->setText(selected.isEmpty() ? view->toPlainText() + '\n' : selected);
    });
    connect(save, &QPushButton::clicked, this, [this, view, saveTitle, stem] { SaveText(view, saveTitle, stem); });
    connect(clear, &QPushButton::clicked, view, &QPlainTextEdit::clear);
    return page;
}

void SidePanel::SaveText(QPlainTextEdit* view, const QString& title, const QString& stem) {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty() || !QDir(dir).exists()) dir = QString::fromStdString(host_.Options().dataDir);
    const QString path = QFileDialog::getSaveFileName(this, title, QDir(dir).filePath(stem + ".txt"),
                                                      tr("Text files (*.txt);;All files (*)"));
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(view->toPlainText().toUtf8() + '\n') < 0 || !file.flush()) {
        QMessageBox::warning(this, title, tr("Cannot write %1.").arg(path));
    }
}

void SidePanel::Update() {
    const TransmittedLines& lines = host_.Transmitted();
    // More than the host keeps came since the last tick: the newest show.
    linesShown_ = std::max(linesShown_, lines.First());
    for (; linesShown_ < lines.size(); ++linesShown_) {
        data_->appendPlainText(QString::fromLatin1(lines[linesShown_].c_str()));
    }
    // Whole lines only: a line's end may come with a later write.
    pendingLog_ += QString::fromStdString(host_.TakeLogText());
    const qsizetype end = pendingLog_.lastIndexOf('\n');
    if (end >= 0) {
        // Many log lines end in CR LF; the view would take the CR for a
        // line break of its own and show an empty line after each.
        QString lines = pendingLog_.left(end + 1);
        pendingLog_.remove(0, end + 1);
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        lines.chop(1);
        log_->appendPlainText(lines);
    }
    plot_->NewTick();
    if (++ticksSinceState_ >= kTicksPerStateUpdate && isVisible() && tabs_->currentWidget() == state_) ShowState();
}

void SidePanel::ShowState() {
    ticksSinceState_ = 0;
    state_->setUpdatesEnabled(false);
    Fill(stateRoot_, BuildState(host_.TickCountMs()), QString());
    state_->setUpdatesEnabled(true);
}

void SidePanel::Fill(QTreeWidgetItem* parent, const Json& value, const QString& path) {
    // Children are matched by their place: the state always lists the same
    // keys in the same order, and only arrays grow or shrink.
    int index = 0;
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
        for (const Json& v : value.items()) child(QString::number(index), v);
    }
    while (parent->childCount() > index) delete parent->takeChild(parent->childCount() - 1);
}

QString SidePanel::StateValue(const QString& path) const {
    QTreeWidgetItem* item = stateRoot_;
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
