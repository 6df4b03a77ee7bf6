// SPDX-License-Identifier: GPL-3.0-or-later
//
// Whether a window reads whole at the font it is shown in: the application font
// scaled for one test, and a check that every caption of a window's controls
// shows whole in its control and that no two controls meet.
#pragma once

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMargins>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QTreeView>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velora::test {

/// The fonts the window tests read at: the default and one half larger, as a
/// desktop at 1.5x gives.
inline constexpr double kFontScales[] = {1.0, 1.5};

inline std::string FontScaleName(const ::testing::TestParamInfo<double>& font)
{
    return font.param == 1.0 ? "DefaultFont" : "LargerFont";
}

/// The available area of a 1024x768 screen as the windows see it: with the
/// desktop's font at 1.5x, the whole screen; with the desktop's scale at 1.5x
/// (the font keeping its size in the scaled pixels), two thirds of it.
inline QRect SmallScreenArea(double fontScale)
{
    return fontScale == 1.0 ? QRect(0, 0, 1024 * 2 / 3, 768 * 2 / 3) : QRect(0, 0, 1024, 768);
}

/// The frame a window manager puts around a window, as it reports it once it
/// has mapped the window: borders of 1 pixel, a title bar of 20 and a bottom
/// edge of 5, as openbox's own theme draws them.
inline const QMargins kTitleBarFrame{1, 20, 1, 5};

/// The application font scaled by `scale` for the object's lifetime; windows
/// made meanwhile take it.
class ScopedFontScale {
public:
    explicit ScopedFontScale(double scale) : font_(QApplication::font())
    {
        QFont larger = font_;
        larger.setPointSizeF(font_.pointSizeF() * scale);
        QApplication::setFont(larger);
    }
    ~ScopedFontScale() { QApplication::setFont(font_); }
    ScopedFontScale(const ScopedFontScale&) = delete;
    ScopedFontScale& operator=(const ScopedFontScale&) = delete;

private:
    QFont font_;
};

/// A caption as it shows, without its mnemonic marks.
inline QString Shown(const QString& caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        shown += caption[i];
    }
    return shown;
}

// Where a control's caption is cut, what of it and by how much.
inline std::string Cut(QWidget* w)
{
    const QFontMetrics fm(w->font());
    const QStyle* style = w->style();
    const auto report = [w](const QString& text, int need, int have) {
        return need > have ? w->objectName().toStdString() + " \"" + text.toStdString() + "\" needs " +
                                 std::to_string(need) + " px, has " + std::to_string(have)
                           : std::string();
    };
    const auto* button = qobject_cast<QAbstractButton*>(w);
    const bool captioned =
        qobject_cast<QLabel*>(w) || qobject_cast<QComboBox*>(w) || (button && !button->text().isEmpty());
    if (captioned && fm.height() > w->height())
        return w->objectName().toStdString() + " is " + std::to_string(w->height()) + " px high for a " +
               std::to_string(fm.height()) + " px line";
    if (auto* label = qobject_cast<QLabel*>(w))
        return report(label->text(), fm.horizontalAdvance(Shown(label->text())), label->contentsRect().width());
    if (auto* push = qobject_cast<QPushButton*>(w))
        return report(push->text(),
                      fm.horizontalAdvance(Shown(push->text())) + 2 * style->pixelMetric(QStyle::PM_ButtonMargin),
                      push->width());
    if (auto* box = qobject_cast<QCheckBox*>(w))
        return report(box->text(),
                      style->pixelMetric(QStyle::PM_IndicatorWidth) +
                          style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) +
                          fm.horizontalAdvance(Shown(box->text())),
                      box->width());
    if (auto* radio = qobject_cast<QRadioButton*>(w))
        return report(radio->text(),
                      style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                          style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing) +
                          fm.horizontalAdvance(Shown(radio->text())),
                      radio->width());
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        const int field =
            style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
        for (int i = 0; i < combo->count(); ++i)
            if (std::string cut = report(combo->itemText(i), fm.horizontalAdvance(combo->itemText(i)), field);
                !cut.empty())
                return cut;
        return {};
    }
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return report(group->title(), fm.horizontalAdvance(Shown(group->title())) + 8, group->width());
    if (auto* tree = qobject_cast<QTreeView*>(w)) {
        // Every column whole, its caption and its items, and all of them in
        // view without scrolling sideways.
        const QAbstractItemModel* model = tree->model();
        const auto* view = static_cast<const QAbstractItemView*>(tree);
        int columns = 0;
        for (int c = 0; model && c < model->columnCount(); ++c) {
            const int need = std::max(tree->header()->sectionSizeHint(c), view->sizeHintForColumn(c));
            columns += need;
            if (std::string cut = report(model->headerData(c, Qt::Horizontal).toString(), need, tree->columnWidth(c));
                !cut.empty())
                return cut;
        }
        return report("its columns", columns, tree->viewport()->width());
    }
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        // Every item whole across the list, without scrolling sideways.
        for (int i = 0; i < list->count(); ++i)
            if (std::string cut =
                    report(list->item(i)->text(), list->sizeHintForIndex(list->model()->index(i, 0)).width(),
                           list->viewport()->width());
                !cut.empty())
                return cut;
        return {};
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        // Every line whole and all of them in view, inside the document margins.
        const int margin = static_cast<int>(memo->document()->documentMargin());
        const QStringList lines = memo->toPlainText().split(u'\n');
        for (const QString& line : lines)
            if (std::string cut = report(line, fm.horizontalAdvance(line) + 2 * margin, memo->viewport()->width());
                !cut.empty())
                return cut;
        const int high = static_cast<int>(lines.size()) * fm.lineSpacing() + 2 * margin;
        if (high > memo->viewport()->height())
            return memo->objectName().toStdString() + " shows " + std::to_string(memo->viewport()->height()) +
                   " px of its " + std::to_string(high) + " px of lines";
        return {};
    }
    return {};
}

// Containers whose children are the dialog's own controls (not the parts a
// control is built of).
inline bool HoldsControls(QWidget* w)
{
    return !qobject_cast<QAbstractScrollArea*>(w) && !qobject_cast<QComboBox*>(w) &&
           !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLabel*>(w) && w->children().size() > 0;
}

/// Adds to `faults` every cut caption below `parent` and every two shown
/// controls of one container that meet.
inline void CheckControls(QWidget* parent, std::vector<std::string>& faults)
{
    std::vector<QWidget*> shown;
    for (QObject* object : parent->children()) {
        auto* w = qobject_cast<QWidget*>(object);
        if (!w || w->isWindow() || !w->isVisible())
            continue;
        shown.push_back(w);
        if (std::string cut = Cut(w); !cut.empty())
            faults.push_back(cut);
        if (HoldsControls(w))
            CheckControls(w, faults);
    }
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                faults.push_back(shown[i]->objectName().toStdString() + " and " + shown[j]->objectName().toStdString() +
                                 " overlap");
}

} // namespace velora::test
