// Written workbooks turned into PDF by LibreOffice in headless mode, and files opened with the desktop's
// default application. Programs run with a fixed argument vector, never through a shell.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace horalux::cli {

// What a user is told when LibreOffice is missing.
inline constexpr const char* kLibreOfficeMissing =
    "LibreOffice (soffice) is not installed, so no PDF was written; install it with "
    "`sudo apt install libreoffice-calc-nogui`";

// The program of that name in a folder of PATH, or an empty path.
std::filesystem::path findProgram(const std::string& name);

// LibreOffice's soffice, or an empty path when it is not installed.
std::filesystem::path findLibreOffice();

// The PDF written for a workbook: the same path with ".pdf".
std::filesystem::path pdfPathFor(const std::filesystem::path& workbook);

// A PDF that LibreOffice made but that could not be put in its place (a full disk); the old PDF is as it
// was.
class PdfWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Converts the workbooks in one LibreOffice run, each PDF beside its workbook (pdfPathFor), written whole.
// LibreOffice works in a private profile folder of its own, so a LibreOffice the user has open is left
// alone, and in a process group of its own that ends when this process ends. Returns the PDFs written;
// throws std::runtime_error when LibreOffice is missing or writes none of them, PdfWriteError when a PDF
// cannot be written.
std::vector<std::filesystem::path> convertToPdf(const std::vector<std::filesystem::path>& workbooks);

// Opens the file with the desktop's default application (xdg-open); throws std::runtime_error.
void openWithDesktop(const std::filesystem::path& file);

// An output named NAME.pdf stands for the workbook NAME.xlsx and its PDF: the name is changed and true
// returned.
bool takePdfOutputName(std::string& output);

// Exit status of a report whose workbook was written but whose PDF LibreOffice could not make.
inline constexpr int kExitNoPdf = 3;

// After the workbook is written: its PDF when asked for (its path printed), then the result opened when
// asked for. Throws CommandError with kExitNoPdf when LibreOffice could not make the PDF, after opening the
// workbook instead, and with the ordinary failure status when the PDF could not be put in its place.
void deliverReport(const std::filesystem::path& workbook, bool pdf, bool open);

}  // namespace horalux::cli
