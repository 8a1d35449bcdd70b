/*
 * Serves the import code with its dialogs, the wait cursor and map creation on behalf of the
 * owning window, reusing one options form but building the bitmap form anew for each call.
 */
#include "terrain/editor/forms/ImportDialogs.h"

#include <QApplication>
#include <QCursor>

#include "terrain/editor/forms/BMPImportForm.h"

namespace suite {

TImportDialogs::TImportDialogs(QWidget* owner, CreateMapFn createMap)
    : owner_(owner), createMap_(std::move(createMap)), importForm_(std::make_unique<TImportForm>(owner)) {}

// Takes the wait cursor back if the host goes while still busy; otherwise nothing happens.
TImportDialogs::~TImportDialogs() { SetBusy(false); }

bool TImportDialogs::CreateMap(int units, int columns, int rows, double spacing) {
    return createMap_ && createMap_(units, columns, rows, spacing);
}

bool TImportDialogs::RunImportDialog(TImportOptions& options, bool loadOnly) {
    return importForm_->Run(options, loadOnly);
}

bool TImportDialogs::RunBMPImportDialog(TBMPImportOptions& options) {
    TBMPImportForm form(owner_);
    // On Cancel the caller's options stay untouched.
    if (form.exec() != QDialog::Accepted) return false;
    form.GetOptions(options);
    return true;
}

void TImportDialogs::SetBusy(bool busy) {
    // Qt stacks override cursors, so a repeated call must not push or pop a second one.
    if (busy == busy_) return;
    busy_ = busy;
    if (busy) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else QApplication::restoreOverrideCursor();
}

}  // namespace suite
