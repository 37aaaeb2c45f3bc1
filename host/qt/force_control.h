// The force on the load cell: a vertical slider with marks at zero, at plus
// and minus the capacity and at the overload threshold, the force it applies
// in newtons and in the gauge's unit, and a field to type a force.
#pragma once

#include <QSlider>

#include <array>
#include <functional>
#include <string>
#include <vector>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTimer;

namespace gzhost {

class TickingText;

// A mark on the slider's scale: a slider position and its label.
struct ForceMark {
    int position;
    QString label;
};

// The marks for the current capacity row and overload threshold.
std::vector<ForceMark> CurrentForceMarks();

// The slider, telling where on its groove a position is drawn.
class ForceSlider : public QSlider {
    Q_OBJECT

public:
    explicit ForceSlider(QWidget* parent = nullptr);
    // The y (widget pixels) of the handle's centre at position.
    int PixelYOf(int position) const;
    void SetMarks(std::vector<ForceMark> marks);
    const std::vector<ForceMark>& Marks() const { return marks_; }
    // Asked at each move: true while a tick is due soon enough for the
    // handle's repaint to wait for it (PaintWaitingMove), so that the move
    // and the display it brings reach the screen in one repaint.
    void SetMoveMayWait(std::function<bool()> mayWait) { moveMayWait_ = std::move(mayWait); }
    bool MoveWaiting() const { return moveWaiting_; }
    void PaintWaitingMove();

protected:
    void paintEvent(QPaintEvent* event) override;
    void sliderChange(SliderChange change) override;

private:
    // Where the handle's centre runs: from top, over length pixels.
    struct Span {
        int minimum, maximum, top, length;
        bool upsideDown;
        int PixelYOf(int position) const;
    };
    Span GrooveSpan() const;
    QRect HandleRect() const;
    void PaintMove();
    void PaintGrooveAndHandle(const QRegion& region);

    std::vector<ForceMark> marks_;
    QRect handlePainted_;  // where the last paint drew the handle
    std::function<bool()> moveMayWait_;
    bool moveWaiting_ = false;
};

class ForceControl : public QWidget {
    Q_OBJECT

public:
    explicit ForceControl(QWidget* parent = nullptr);

    ForceSlider* Slider() const { return slider_; }
    TickingText* NewtonsLabel() const { return newtons_; }
    TickingText* UnitLabel() const { return unit_; }
    // Where the force shown comes from: the slider, or the stand in a test
    // mode.
    QLabel* Source() const { return source_; }
    QLineEdit* Field() const { return field_; }
    // Why a typed force was not reached; hidden when it was.
    QLabel* Note() const { return note_; }
    // Shows the slider's position, the force for it and the marks for the
    // firmware's capacity and unit as they are now.
    void Refresh();
    // Moves the slider to the position nearest newtons.
    void SetForce(float newtons);

private:
    void TakeTypedForce();

    ForceSlider* slider_ = nullptr;
    QWidget* scale_ = nullptr;
    TickingText* newtons_ = nullptr;
    TickingText* unit_ = nullptr;
    QLineEdit* field_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* source_ = nullptr;
    bool sourceFromStand_ = false;
    // Shows a move that waited for a tick that did not come (paused meanwhile).
    QTimer* waitLimit_ = nullptr;
    std::array<float, 4> marksKey_{};  // what the marks were found for
    // What the force texts show: newtons, unit column, resolution, the
    // force in that unit; and the unit's name (the user's own can change).
    std::array<float, 4> textsKey_{-1.0f, -1.0f, -1.0f, -1.0f};
    std::u16string unitName_;
};

}  // namespace gzhost
