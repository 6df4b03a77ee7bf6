// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/save_position_form.h"

#include "core/log.h"
#include "platform/settings_file.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <vector>

namespace velora {

namespace {

// Lists the available area of each screen, which leaves out space reserved by panels or task bars,
// with the primary screen first.
std::vector<FormRect> UsableScreenAreas()
{
    std::vector<FormRect> areas;
    QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) {
        // Removing before prepending keeps the primary screen from being listed twice: A, B with B
        // primary becomes B, A.
        screens.removeAll(primary);
        screens.prepend(primary);
    }
    for (const QScreen* screen : screens) {
        const QRect r = screen->availableGeometry();
        areas.push_back({r.x(), r.y(), r.width(), r.height()});
    }
    return areas;
}

} // namespace

TSavePosition::TSavePosition(QWidget* form) : QObject(form), form_(form)
{
    setObjectName("SavePosition1");
    form_->installEventFilter(this);
}

// Saves from name_ and last_ alone, since the form is already being destroyed. Without the loaded_
// check, a form that never had its place restored would overwrite the stored one with values never
// taken from it.
TSavePosition::~TSavePosition()
{
    if (loaded_)
        SaveFormPosition();
}

std::string TSavePosition::Section() const
{
    return FormPositionSection(registryKey_.toStdString(), registrySection_.toStdString());
}

// The form must have its object name and designed size by now: the name selects the stored values,
// and the current size is handed to the lookup. A failed load is only logged, and placing goes on.
void TSavePosition::FormLoaded()
{
    name_ = form_->objectName().toStdString();
    SettingsFile settings;
    std::string error;
    if (!settings.Load(FormSettingsPath(), error))
        LogMessage("Window positions not read: %s", error.c_str());
    FormPosition stored = ReadFormPosition(settings, Section(), name_, form_->width(), form_->height());
    stored.Rect = KeepOnScreen(stored.Rect, UsableScreenAreas());
    form_->move(stored.Rect.Left, stored.Rect.Top);
    form_->resize(stored.Rect.Width, stored.Rect.Height);
    if (stored.Maximised)
        form_->setWindowState(form_->windowState() | Qt::WindowMaximized);
    last_ = stored;
    // Set last, so that move and resize events delivered during the placing above do not trigger
    // Snapshot before last_ holds the restored place.
    loaded_ = true;
}

void TSavePosition::Snapshot()
{
    if (!form_->objectName().isEmpty())
        name_ = form_->objectName().toStdString();
    const Qt::WindowStates state = form_->windowState();
    last_.Maximised = state & Qt::WindowMaximized;
    // The rectangle is updated only in the normal state. A form of 800 by 600 that is then
    // maximised keeps 800 by 600 in last_ with Maximised true, so it has a normal size to return
    // to in the next run.
    if (!(state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        last_.Rect = {form_->x(), form_->y(), form_->width(), form_->height()};
}

bool TSavePosition::SaveFormPosition()
{
    const std::string path = FormSettingsPath();
    if (path.empty() || name_.empty())
        return false;
    // Read again, so that what other forms stored meanwhile is kept.
    SettingsFile settings;
    std::string error;
    // A load failure other than an oversized file stops here, because saving would replace
    // contents that could not be read. An oversized file goes on, to be cut down below.
    if (!settings.Load(path, error) && !settings.Oversized()) {
        LogMessage("Window position not saved: %s", error.c_str());
        return false;
    }
    // Written before the size is checked, so that SavedSize() includes this form's values.
    WriteFormPosition(settings, Section(), name_, last_);
    // A file grown past what is read back (or already past it) keeps only the
    // program's own section: the others belong to no form of this program, and
    // a file the next start refuses would lose every place for good.
    if (settings.SavedSize() > static_cast<size_t>(kSettingsFileMaxBytes))
        settings.KeepOnly(Section());
    if (!settings.Save(path, error)) {
        LogMessage("Window position not saved: %s", error.c_str());
        return false;
    }
    return true;
}

// Only observes: the event goes on to the base class, and the form still receives it. Close and
// Hide are included to catch the final place and state while the form still exists.
bool TSavePosition::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == form_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
        case QEvent::Close:
        case QEvent::Hide:
            if (loaded_)
                Snapshot();
            break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velora
