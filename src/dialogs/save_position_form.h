// SPDX-License-Identifier: GPL-3.0-or-later
//
// TSavePosition: dropped on a form, it keeps the form's position, size and
// maximised state between runs, as the values "<form>_TOP", "_LEFT", "_WIDTH",
// "_HEIGHT" and "_STATE" of the section its RegistrySection names in the user's
// settings file (velora/forms.ini under $XDG_CONFIG_HOME or ~/.config).
//
// The form calls FormLoaded once it is built with its designed size and before
// it is first shown; the component then places it. It follows the form's moves,
// resizes and state changes, and writes the last place when it is destroyed
// (with its form), without touching the form then. A restored place is kept on a
// screen that is there now.
#pragma once

#include "dialogs/form_position.h"

#include <QObject>
#include <QString>

#include <string>

class QEvent;
class QWidget;

namespace velora {

class TSavePosition : public QObject {
    Q_OBJECT

public:
    /// A component of `form` (its child, so it goes with it).
    explicit TSavePosition(QWidget* form);
    ~TSavePosition() override;

    QString RegistryKey() const { return registryKey_; }
    void SetRegistryKey(const QString& key) { registryKey_ = key; }
    QString RegistrySection() const { return registrySection_; }
    void SetRegistrySection(const QString& section) { registrySection_ = section; }

    /// Reads the stored place and applies it to the form.
    void FormLoaded();
    /// Writes the form's last place now; false when the settings file could not
    /// be written (the log says why).
    bool SaveFormPosition();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Snapshot();
    std::string Section() const;

    QWidget* form_;
    QString registryKey_;
    QString registrySection_;
    std::string name_;
    FormPosition last_;
    bool loaded_ = false;
};

} // namespace velora
