// The side panel's Plot tab: the plot, its choices (force against time or
// against travel; 10 s, 60 s or all of the run) and Copy and Save.
#pragma once

#include <QWidget>

#include "host/qt/plot_data.h"

class QAbstractButton;
class QLabel;

namespace gzhost {

class PlotView;
class WindowHost;

class PlotPage : public QWidget {
    Q_OBJECT

public:
    PlotPage(WindowHost& host, QWidget* parent = nullptr);

    // After each tick: the tick's point, and a repaint when it shows. A
    // stand test that starts turns the plot to force against travel.
    void NewTick();

    PlotView* View() const { return view_; }
    const PlotData& Data() const { return data_; }
    QAbstractButton* TimeButton() const { return time_; }
    QAbstractButton* TravelButton() const { return travel_; }

    // Copy: the CSV as text and the picture as an image.
    void Copy();
    // Save: a file dialog; the name's ending chooses CSV, PNG or SVG.
    void Save();

private:
    void ShowFollowing(bool following);

    WindowHost& host_;
    PlotData data_;
    PlotView* view_ = nullptr;
    QAbstractButton* time_ = nullptr;
    QAbstractButton* travel_ = nullptr;
    QLabel* hint_ = nullptr;
    uint32_t testShown_ = UINT32_MAX;
};

}  // namespace gzhost
