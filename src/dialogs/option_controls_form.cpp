// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/option_controls_form.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velora {

OnExit::OnExit(QWidget* control, std::function<void()> handler) : QObject(control), handler_(std::move(handler))
{
    control->installEventFilter(this);
}

void OnExit::Watch(QWidget* control, std::function<void()> handler)
{
    new OnExit(control, std::move(handler));
}

void OnExit::LeaveFocused(const QWidget* form)
{
    QWidget* focused = form->focusWidget();
    if (!focused)
        return;
    for (OnExit* watch : focused->findChildren<OnExit*>(Qt::FindDirectChildrenOnly))
        if (watch->handler_)
            watch->handler_();
}

bool OnExit::eventFilter(QObject* watched, QEvent* event)
{
    // A window that is no longer shown takes nothing: its buttons have taken what
    // they needed, and a focus-out while it is destroyed reaches a form whose
    // own part is already gone.
    if (event->type() == QEvent::FocusOut && static_cast<QWidget*>(watched)->window()->isVisible()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && handler_)
            handler_();
    }
    return QObject::eventFilter(watched, event);
}

QComboBox* MakeListBox(QWidget* parent, const char* name, std::span<const char* const> items, const QRect& place)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (const char* item : items)
        box->addItem(item);
    box->setGeometry(place);
    return box;
}

QLabel* MakeBuddyLabel(QWidget* parent, const char* name, const char* text, QWidget* buddy, const QRect& place)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    label->setGeometry(place);
    return label;
}

RadioGroup MakeRadioGroup(QWidget* parent, const char* name, const char* title, std::span<const char* const> items,
                          const QRect& place)
{
    RadioGroup group{new QGroupBox(title, parent), nullptr};
    group.Box->setObjectName(name);
    group.Box->setGeometry(place);
    group.Items = new QButtonGroup(group.Box);
    auto* layout = new QVBoxLayout(group.Box);
    layout->setContentsMargins(6, 2, 4, 2);
    layout->setSpacing(0);
    for (size_t i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], group.Box);
        button->setObjectName(QString("%1Item%2").arg(name).arg(i));
        group.Items->addButton(button, static_cast<int>(i));
        layout->addWidget(button);
    }
    return group;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, const QRect& place)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setGeometry(place);
    return button;
}

namespace {

// A caption as it shows: "&&" is an ampersand, a single "&" marks the accelerator.
QString ShownText(const QString& text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// The size a control needs to show its caption whole (0 by 0 for a control
// without one).
QSize TextNeed(QWidget* w)
{
    const QFontMetrics metrics(w->font());
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        // The button's own size hint has a minimum width of its style's that a
        // short caption does not need.
        const QStyle* style = button->style();
        int chrome = 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                          style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
        if (button->autoDefault() || button->isDefault())
            chrome += 2 * style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, nullptr, button);
        return {metrics.horizontalAdvance(ShownText(button->text())) + chrome, metrics.height() + 4};
    }
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w))
        return w->sizeHint();
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const QComboBox::SizeAdjustPolicy policy = combo->sizeAdjustPolicy();
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        const QSize need = combo->sizeHint();
        combo->setSizeAdjustPolicy(policy);
        return need;
    }
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
        const QSize title(metrics.horizontalAdvance(ShownText(group->title())) + 16, metrics.height());
        return group->layout() ? group->minimumSizeHint().expandedTo(title) : title;
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        // Every line whole and all of them in view, without a scroll bar.
        const QStringList lines = memo->toPlainText().split(u'\n');
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        const int chrome = 2 * (memo->frameWidth() + static_cast<int>(std::ceil(memo->document()->documentMargin())));
        // The slack covers the cursor and the rounding of the text layout.
        return {widest + chrome + 8, static_cast<int>(lines.size()) * metrics.lineSpacing() + chrome + 8};
    }
    return {};
}

// The children of `parent` whose places the dialog sets itself (those of a
// widget with a layout are placed by it).
void PlacedChildren(QWidget* parent, std::vector<QWidget*>& out)
{
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow())
            continue;
        out.push_back(child);
        if (!child->layout())
            PlacedChildren(child, out);
    }
}

int Scaled(int v, double factor)
{
    return static_cast<int>(std::lround(v * factor));
}

} // namespace

void FitToText(QWidget* form)
{
    if (QLayout* layout = form->layout()) {
        // A laid-out dialog only needs room for what its layout asks.
        const QSize size = form->size().expandedTo(layout->totalMinimumSize());
        if (form->minimumSize() == form->maximumSize())
            form->setFixedSize(size);
        else
            form->resize(size);
        return;
    }
    std::vector<QWidget*> placed;
    PlacedChildren(form, placed);
    double sx = 1.0;
    double sy = 1.0;
    // A control inside a laid-out box grows with the box, which is measured as
    // a whole.
    for (QWidget* w : placed) {
        const QSize need = TextNeed(w);
        if (need.isEmpty())
            continue;
        if (w->width() > 0)
            sx = std::max(sx, (need.width() + 0.5) / w->width());
        if (w->height() > 0)
            sy = std::max(sy, (need.height() + 0.5) / w->height());
    }
    if (sx == 1.0 && sy == 1.0)
        return;
    for (QWidget* w : placed) {
        const QRect g = w->geometry();
        const int left = Scaled(g.left(), sx);
        const int top = Scaled(g.top(), sy);
        w->setGeometry(left, top, Scaled(g.left() + g.width(), sx) - left, Scaled(g.top() + g.height(), sy) - top);
    }
    const QSize size(Scaled(form->width(), sx), Scaled(form->height(), sy));
    if (form->minimumSize() == form->maximumSize())
        form->setFixedSize(size);
    else
        form->resize(size);
}

} // namespace velora
