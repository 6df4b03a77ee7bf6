// SPDX-License-Identifier: GPL-3.0-or-later
//
// TGetString, a one-line prompt: a label, an edit field and OK/Cancel. The logic-IC
// library browser asks with it for the name of the entry it saves.
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velora {

class TGetString : public QDialog {
    Q_OBJECT

public:
    TGetString(const QString& caption, const QString& label, QWidget* parent = nullptr);

    void SetText(const std::string& text);
    std::string Text() const;

    /// Shows the prompt modally with `text` in the field; on OK stores the field
    /// in `text` and returns true.
    static bool Ask(QWidget* parent, const QString& caption, const QString& label, std::string& text);

private:
    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* BitBtnOk;
    QPushButton* BitBtnCancel;
};

} // namespace velora
