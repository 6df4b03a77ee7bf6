// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/option_controls_form.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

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

bool OnExit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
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

} // namespace velora
