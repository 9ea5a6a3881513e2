// Work that can take seconds (a load, a save, a command on a whole text) done on a worker
// thread, while the windows stay painted and, from about 0.3 s on, a modal progress dialog
// shows how far it has got and offers Cancel.
#pragma once

#include <QString>

#include <functional>

#include "base/progress.h"

class QWidget;

namespace mirelta {

/// Runs `work` on a worker thread and returns once it has ended, rethrowing here whatever it
/// threw (WorkCancelled when it stopped at the user's Cancel). Meanwhile this thread runs the
/// event loop with the user's input held back, so the windows repaint and no handler runs.
/// Work that lasts longer than about 0.3 s shows a modal dialog over `parent` (or the active
/// window) with `caption` ("Saving NAME…"), the amount done of the total its Progress tells,
/// and Cancel, which sets Progress::Cancelled(); the dialog stays until the work has ended.
/// Work that ends sooner shows nothing. The work must not touch widgets, and what it reads
/// stays unchanged until it ends.
void RunLongWork(QWidget* parent, const QString& caption,
                 const std::function<void(Progress&)>& work);

/// Whether RunLongWork is running: what its work reads must not change meanwhile, so a change
/// that reaches an editor past the modal dialog (a screen reader's edit) is refused.
bool LongWorkRunning();

}  // namespace mirelta
