/*
 * Adapts FlowForm to Qt's layout protocol. Add records each widget with its band index, form
 * place, anchor and optional need function. Measure rebuilds a whole FlowForm from those records
 * on every call, so sizeHint, minimumSize and setGeometry all see the current fonts and texts.
 * setGeometry maps the flat list that LayOutFlow returns back onto entries_ by position. That
 * works because Add only ever appends to the newest band, which keeps entries_ in band-then-item
 * order.
 */
#include "ui/FormLayout.h"

#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace harvina {
namespace {

// A caption as drawn: "&X" marks a mnemonic and "&&" stands for "&".
QString DrawnCaption(const QString& caption)
{
    QString drawn;
    // Each '&' followed by another character is skipped and that next character kept: "Save &As"
    // gives "Save As" and "A&&B" gives "A&B"; a '&' at the very end stays.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        drawn += caption[i];
    }
    return drawn;
}

LayoutSize ButtonNeed(const QPushButton& button)
{
    // The style's padding around the caption, measured on a roomy button: the
    // preferred width some styles give short captions is looks, not need.
    constexpr int kProbe = 200;
    constexpr int kSlack = 2;
    QStyleOptionButton option;
    option.initFrom(&button);
    option.rect = QRect(0, 0, kProbe, kProbe);
    const QRect contents = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    // The style's horizontal padding: if SE_PushButtonContents leaves 188 of the 200 pixels,
    // padding is 12, and a caption 50 pixels wide needs 50 + 12 + 2 = 64.
    const int padding = kProbe - contents.width();
    const int caption = button.fontMetrics().horizontalAdvance(DrawnCaption(button.text()));
    // Only the width is reworked; the height stays the button's own size hint.
    return {caption + padding + kSlack, button.sizeHint().height()};
}

} // namespace

LayoutSize ContentNeed(const QWidget& widget)
{
    if (const auto* button = qobject_cast<const QPushButton*>(&widget))
        return ButtonNeed(*button);
    // A widget that is not a push button never asks for less than a minimum size set on it.
    const QSize hint = widget.sizeHint().expandedTo(widget.minimumSize());
    return {hint.width(), hint.height()};
}

FormLayout::FormLayout(QWidget* parent, LayoutSize formSize) : QLayout(parent), formSize_(formSize)
{
    // With no margins, contentsRect in setGeometry is the whole rectangle given, so form places
    // map onto it one to one.
    setContentsMargins(0, 0, 0, 0);
}

FormLayout::~FormLayout()
{
    // The layout owns the QWidgetItem wrappers that Add creates; an item handed out by takeAt is
    // no longer in entries_ and is not deleted here.
    for (Entry& entry : entries_)
        delete entry.item;
}

void FormLayout::NewBand(bool grows, int column)
{
    FlowBand shape;
    shape.grows = grows;
    shape.column = column;
    shapes_.push_back(shape);
}

void FormLayout::Add(QWidget& widget, const LayoutRect& form, FlowAnchor anchor, NeedFunction need)
{
    // A widget added before any NewBand goes into an implicit first band.
    if (shapes_.empty())
        NewBand();
    addChildWidget(&widget);
    // The item's need is left empty here; Measure fills it on every pass.
    entries_.push_back({new QWidgetItem(&widget), shapes_.size() - 1, {form, anchor, {}}, std::move(need)});
    // Marks the cached sizes stale, so Qt asks for sizeHint and setGeometry again.
    invalidate();
}

void FormLayout::addItem(QLayoutItem* item)
{
    // Every item needs a form place, which only Add gives.
    delete item;
}

QLayoutItem* FormLayout::itemAt(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < entries_.size() ? entries_[static_cast<std::size_t>(index)].item
                                                                            : nullptr;
}

QLayoutItem* FormLayout::takeAt(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size())
        return nullptr;
    QLayoutItem* item = entries_[static_cast<std::size_t>(index)].item;
    // The caller owns the returned item. Its band stays in shapes_, and Measure drops that band if
    // no entry refers to it any more.
    entries_.erase(entries_.begin() + index);
    invalidate();
    return item;
}

int FormLayout::count() const
{
    return static_cast<int>(entries_.size());
}

FlowForm FormLayout::Measure() const
{
    FlowForm form;
    form.size = formSize_;
    form.bands = shapes_;
    for (const Entry& entry : entries_) {
        FlowItem item = entry.flow;
        // Needs are measured anew on each call, so any font or text change since the last layout
        // counts.
        item.need = entry.need ? entry.need() : ContentNeed(*entry.item->widget());
        form.bands[entry.band].items.push_back(item);
    }
    // A band whose widgets are all gone takes no part.
    std::erase_if(form.bands, [](const FlowBand& band) { return band.items.empty(); });
    return form;
}

QSize FormLayout::sizeHint() const
{
    const LayoutSize size = FlowNaturalSize(Measure());
    return {size.width, size.height};
}

QSize FormLayout::minimumSize() const
{
    const LayoutSize size = FlowMinimumSize(Measure());
    return {size.width, size.height};
}

Qt::Orientations FormLayout::expandingDirections() const
{
    return Qt::Horizontal | Qt::Vertical;
}

void FormLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect area = contentsRect();
    const std::vector<LayoutRect> places = LayOutFlow(Measure(), {area.width(), area.height()});
    for (std::size_t i = 0; i < entries_.size() && i < places.size(); ++i) {
        const LayoutRect& p = places[i];
        entries_[i].item->widget()->setGeometry(area.left() + p.left, area.top() + p.top, p.width, p.height);
    }
}

} // namespace harvina
