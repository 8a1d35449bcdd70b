#pragma once
// Printing the frame builder's images through QPrinter (a printer or a PDF
// file, as the print dialog leaves it): one image fitted to the page or at
// its screen size, and a whole frame list tiled in rows or columns or one
// image a page. Placement comes from the print layouts; progress goes to a
// TPrintStatus; the main window's Cancel sets PrintCancelled.
#include <optional>
#include <string>
#include <vector>

#include "avi/builder/Dibutil.h"
#include "avi/builder/StatusControl.h"
#include "platform/ui/UiServices.h"

class QPainter;
class QPrinter;

namespace suite {

// Set by Cancel; cleared when a print-all job starts.
extern bool PrintCancelled;

// The page and image lines of the progress panel; either may be nil.
struct TPrintStatus {
    TStatusControl* PageLabel = nullptr;
    TStatusControl* ImageLabel = nullptr;
};

// The print dialog's choices for one job (the printer, orientation, a PDF
// file); nothing when the user cancelled.
std::optional<PrintSettings> CreatePrintDialog();
void FreePrintDialog(std::optional<PrintSettings>& dialog);

// Resolution of the printer and its step of one eighth of an inch.
void GetDevicePPI(const QPrinter& printer, int& x, int& y);
void GetPrinterStep(const QPrinter& printer, int& x, int& y);

// The whole DIB stretched to the rectangle of the page.
void StretchDIBToPrinter(QPainter& painter, const TDIBRecord& dib, int x, int y, int width, int height);

// One image, after the print dialog; the busy-printer message while another
// job is drawing.
void PrintImageFit(const TDIBRecord& dib);
void PrintImageScreenSize(const TDIBRecord& dib);
// One job of one image in the named orientation.
void PrintFitPortrait(const TDIBRecord& dib, const PrintSettings& settings, const std::string& title = "");
void PrintFitLandscape(const TDIBRecord& dib, const PrintSettings& settings, const std::string& title = "");
void PrintScreenPortrait(const TDIBRecord& dib, const PrintSettings& settings, const std::string& title = "");
void PrintScreenLandscape(const TDIBRecord& dib, const PrintSettings& settings, const std::string& title = "");

// A whole list (BMP files); nothing happens for an empty one. Pending events
// run between images so Cancel works.
void PrintAllRows(const std::vector<std::string>& files, const TPrintStatus& status);
void PrintOneRowPerPage(const std::vector<std::string>& files, const TPrintStatus& status);
void PrintAllColumns(const std::vector<std::string>& files, const TPrintStatus& status);
void PrintOneColumnPerPage(const std::vector<std::string>& files, const TPrintStatus& status);
void PrintOnePerPageScreen(const std::vector<std::string>& files, const TPrintStatus& status);
void PrintOnePerPageFit(const std::vector<std::string>& files, const TPrintStatus& status);

}  // namespace suite
