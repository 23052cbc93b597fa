#pragma once

#include "ui/FormFlow.h"

#include <QLayout>

#include <functional>
#include <vector>

class QWidgetItem;

namespace harvina {

// The least size in which a widget shows its content whole.
using NeedFunction = std::function<LayoutSize()>;

// A window's form as a Qt layout: each widget has its form place and a need
// measured from its font and text, and FormFlow decides the places for the
// size the window has. So the form looks as drawn at its own size, and the
// window has a minimum size and follows font changes like any Qt layout.
class FormLayout final : public QLayout {
public:
    // `formSize`: the client size the form places are given for.
    FormLayout(QWidget* parent, LayoutSize formSize);
    ~FormLayout() override;

    // Starts the next band down; `column` as in FlowBand.
    void NewBand(bool grows = false, int column = -1);
    // Adds `widget` to the current band at its form place. Without `need`, the
    // widget's ContentNeed.
    void Add(QWidget& widget, const LayoutRect& form, FlowAnchor anchor = FlowAnchor::Left, NeedFunction need = {});

    void addItem(QLayoutItem* item) override;
    [[nodiscard]] QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    [[nodiscard]] int count() const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    [[nodiscard]] Qt::Orientations expandingDirections() const override;

private:
    struct Entry {
        QWidgetItem* item;
        std::size_t band;
        FlowItem flow;
        NeedFunction need;
    };
    [[nodiscard]] FlowForm Measure() const;

    LayoutSize formSize_;
    std::vector<FlowBand> shapes_; // each band's grows and column; items come from entries_
    std::vector<Entry> entries_;   // band by band, in the order added
};

// What a widget needs: for a push button, its caption and the room its style
// needs around it (not the style's wider preferred size); for others, their
// size hint.
[[nodiscard]] LayoutSize ContentNeed(const QWidget& widget);

} // namespace harvina
