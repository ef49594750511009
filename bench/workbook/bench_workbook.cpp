// Writes an 8-column report body of 100,000 and 200,000 rows below a template's anchor, one row insert per
// row as the plain generator does, and prints time and peak memory beside libxlsxwriter (constant-memory
// mode) writing the same cells from scratch. Each run is a child process, so its peak memory is its own.
#include "platform/workbook/package.h"
#include "platform/workbook/workbookapp.h"

#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace horalux;
// Columns A to H; the letters below come from 'A' + c, which holds only while this stays at 26 or
// less.
constexpr int kColumns = 8;

// Builds a minimal template package with one sheet and a defined name "Report" pointing at
// Sheet1!$A$3. In styles.xml, cellXfs index 1 is bold, 2 is built-in date format 14, 3 is [h]:mm
// and 4 is #,##0.00. The sheet's `s` attributes refer to these indexes.
std::filesystem::path makeTemplate(const std::filesystem::path& folder) {
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    workbook::Package package;
    package.setPart(
        "[Content_Types].xml",
        "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
        "content-types\"><Default Extension=\"rels\" ContentType=\"application/"
        "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
        "ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml\"/><Override "
        "PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/><Override "
        "PartName=\"/xl/styles.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/></Types>");
    package.setPart("_rels/.rels",
                    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
                    "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" +
                        rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    package.setPart(
        "xl/_rels/workbook.xml.rels",
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
        "relationships\"><Relationship Id=\"rId1\" Type=\"" +
            rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + rel +
            "/styles\" Target=\"styles.xml\"/></Relationships>");
    package.setPart("xl/workbook.xml",
                    "<?xml version=\"1.0\"?><workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel +
                        "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                        "<definedNames><definedName name=\"Report\">Sheet1!$A$3</definedName>"
                        "</definedNames></workbook>");
    package.setPart(
        "xl/styles.xml",
        "<?xml version=\"1.0\"?><styleSheet xmlns=\"" + main +
            "\"><numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"[h]:mm\"/><numFmt "
            "numFmtId=\"165\" formatCode=\"#,##0.00\"/></numFmts><fonts count=\"2\"><font><sz "
            "val=\"11\"/></font><font><b/><sz val=\"11\"/></font></fonts><fills count=\"2\"><fill>"
            "<patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>"
            "</fills><borders count=\"1\"><border/></borders><cellStyleXfs count=\"1\"><xf/></cellStyleXfs>"
            "<cellXfs count=\"5\"><xf/><xf fontId=\"1\" applyFont=\"1\"/><xf numFmtId=\"14\" "
            "applyNumberFormat=\"1\"/><xf numFmtId=\"164\" applyNumberFormat=\"1\"/><xf numFmtId=\"165\" "
            "applyNumberFormat=\"1\"/></cellXfs></styleSheet>");
    // Heading row 3 (the anchor), styled data row 4, one empty row, totals in row 6 over rows 4 and 5.
    std::string sheet =
        "<?xml version=\"1.0\"?><worksheet xmlns=\"" + main +
        "\"><dimension ref=\"A1:H6\"/>"
        "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Report</t></is></c></row><row r=\"3\">";
    const char* headings[kColumns] = {"Date",        "Employee", "Project", "Activity",
                                      "Description", "Hours",    "Amount",  "Rate"};
    // These are style indexes into cellXfs: Date gets 2, Hours gets 3, Amount and Rate get 4, and
    // the text columns get 0.
    const int styles[kColumns] = {2, 0, 0, 0, 0, 3, 4, 4};
    for (int c = 0; c < kColumns; ++c) {
        sheet += "<c r=\"" + std::string(1, static_cast<char>('A' + c)) +
                 "3\" s=\"1\" t=\"inlineStr\"><is><t>" + headings[c] + "</t></is></c>";
    }
    // Row 4 holds empty cells that carry only the column styles.
    sheet += "</row><row r=\"4\">";
    for (int c = 0; c < kColumns; ++c) {
        sheet += "<c r=\"" + std::string(1, static_cast<char>('A' + c)) + "4\" s=\"" +
                 std::to_string(styles[c]) + "\"/>";
    }
    // The totals in row 6 sum rows 4 and 5. Rows inserted between them lie inside those ranges.
    sheet +=
        "</row><row r=\"6\"><c r=\"A6\" s=\"1\" t=\"inlineStr\"><is><t>Total</t></is></c>"
        "<c r=\"F6\" s=\"3\"><f>SUM(F4:F5)</f></c><c r=\"G6\" s=\"4\"><f>SUM(G4:G5)</f></c></row></sheetData>"
        "</worksheet>";
    package.setPart("xl/worksheets/sheet1.xml", sheet);
    const auto path = folder / "bench.xltx";
    package.write(path);
    return path;
}

// One report row, holding the eight values both writers put into columns A to H.
struct RowValues {
    base::DateTime date;
    std::string employee;
    std::string project;
    std::string activity;
    std::string description;
    double hours;
    double amount;
    double rate;
};

// The values depend only on `i`, so both writers produce the same cells. The day is 1 + i % 365 at
// hour 9. Hours are (i % 16) / 48; for example, i = 5 gives about 0.104. Amount is (i % 1000) *
// 1.25, and rate is 80 to 84.
RowValues rowValues(int i) {
    return {base::makeDateTime(2024, 1, 1 + i % 365, 9),
            "E" + std::to_string(i % 17),
            "P" + std::to_string(i % 50),
            "Activity " + std::to_string(i % 7),
            "Work on item " + std::to_string(i),
            (i % 16) / 48.0,
            (i % 1000) * 1.25,
            80.0 + i % 5};
}

// The plain generator's pattern: write row n + 1, insert a row at n + 2, select the anchor again.
void runEngine(const std::filesystem::path& templ, const std::filesystem::path& out, int rows) {
    workbook::WorkbookApp app(out);
    // If any setup step fails, the error is printed and the child ends with _exit, which skips the
    // destructors and exit handlers it inherited from the parent.
    if (!app.addWorkbook(templ.string()) || !app.setActiveSheetName("Horalux") ||
        !app.selectNamed("Report") || !app.setVisible(true)) {
        std::fprintf(stderr, "engine: %s\n", app.lastError().c_str());
        _exit(1);
    }
    // For n = 1 the cells go to (2, 1..8) and a row is inserted at 3; then "Report" is selected
    // again before the next row.
    for (int n = 1; n <= rows; ++n) {
        const RowValues v = rowValues(n);
        // Hours are wrapped as a DayFraction, while amount and rate are passed as plain doubles.
        const host::CellValue cells[kColumns] = {v.date,     v.employee,    v.project,
                                                 v.activity, v.description, base::DayFraction{v.hours},
                                                 v.amount,   v.rate};
        for (int c = 0; c < kColumns; ++c) {
            app.setValue(n + 1, c + 1, cells[c]);
        }
        // No row is inserted after the last one, so no extra empty row is added.
        if (n < rows) {
            app.insertRow(n + 2);
            app.selectNamed("Report");
        }
    }
    // An empty result from release() is treated as failure.
    if (app.release().empty()) {
        std::fprintf(stderr, "engine: %s\n", app.lastError().c_str());
        _exit(1);
    }
}

// In constant-memory mode libxlsxwriter flushes each row once a later row is begun, so cells must
// be written in ascending row order, as this function does.
void runXlsxwriter(const std::filesystem::path& out, int rows) {
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(out.c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Horalux");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* date = workbook_add_format(book);
    // Built-in number format 14 is the same one the template's date style uses.
    format_set_num_format_index(date, 14);
    lxw_format* hours = workbook_add_format(book);
    format_set_num_format(hours, "[h]:mm");
    lxw_format* amount = workbook_add_format(book);
    format_set_num_format(amount, "#,##0.00");
    worksheet_write_string(sheet, 0, 0, "Report", nullptr);
    const char* headings[kColumns] = {"Date",        "Employee", "Project", "Activity",
                                      "Description", "Hours",    "Amount",  "Rate"};
    for (int c = 0; c < kColumns; ++c) {
        worksheet_write_string(sheet, 2, static_cast<lxw_col_t>(c), headings[c], bold);
    }
    for (int n = 1; n <= rows; ++n) {
        const RowValues v = rowValues(n);
        // Rows here are zero-based: the heading is index 2, which is sheet row 3, and n = 1 goes
        // to index 3, which is row 4.
        const auto row = static_cast<lxw_row_t>(2 + n);
        worksheet_write_number(sheet, row, 0, base::toDayCount(v.date), date);
        worksheet_write_string(sheet, row, 1, v.employee.c_str(), nullptr);
        worksheet_write_string(sheet, row, 2, v.project.c_str(), nullptr);
        worksheet_write_string(sheet, row, 3, v.activity.c_str(), nullptr);
        worksheet_write_string(sheet, row, 4, v.description.c_str(), nullptr);
        worksheet_write_number(sheet, row, 5, v.hours, hours);
        worksheet_write_number(sheet, row, 6, v.amount, amount);
        worksheet_write_number(sheet, row, 7, v.rate, amount);
    }
    // For 100000 rows, the data fills rows 4 to 100003 and the footer is index 100004, which is
    // row 100005. The sums run to F100004, which takes in one empty row, as the template's layout
    // does.
    const auto footer = static_cast<lxw_row_t>(rows + 4);
    worksheet_write_string(sheet, footer, 0, "Total", bold);
    const std::string last = std::to_string(rows + 4);
    worksheet_write_formula(sheet, footer, 5, ("=SUM(F4:F" + last + ")").c_str(), hours);
    worksheet_write_formula(sheet, footer, 6, ("=SUM(G4:G" + last + ")").c_str(), amount);
    if (workbook_close(book) != LXW_NO_ERROR) {
        std::fprintf(stderr, "libxlsxwriter failed\n");
        _exit(1);
    }
}

// Wall time in seconds, the child's peak resident memory in MB, and the output file's size in MB.
struct Figures {
    double seconds = 0;
    double megabytes = 0;
    double fileMegabytes = 0;
};

template <typename Run>
Figures measure(const std::filesystem::path& out, Run run) {
    int channel[2];
    if (pipe(channel) != 0) {
        return {};
    }
    const pid_t child = fork();
    // The child closes the read end, times `run`, and never returns into the caller's code.
    if (child == 0) {
        close(channel[0]);
        const auto start = std::chrono::steady_clock::now();
        run();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (write(channel[1], &seconds, sizeof seconds) != sizeof seconds) {
            _exit(1);
        }
        _exit(0);
    }
    // The parent closes the write end so that, if the child dies without writing, read sees end of
    // file and seconds is set to -1.
    close(channel[1]);
    Figures figures;
    if (read(channel[0], &figures.seconds, sizeof figures.seconds) != sizeof figures.seconds) {
        figures.seconds = -1;
    }
    close(channel[0]);
    int status = 0;
    rusage usage{};
    // wait4 blocks until this child ends and fills `usage` with that child's own figures, not the
    // parent's.
    wait4(child, &status, 0, &usage);
    // On Linux, ru_maxrss is in kilobytes, so dividing by 1024 gives MB.
    figures.megabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::error_code ec;
    // The error_code overload keeps a missing output file from throwing.
    figures.fileMegabytes = static_cast<double>(std::filesystem::file_size(out, ec)) / (1024.0 * 1024.0);
    return figures;
}

}  // namespace

// With a folder named, the workbooks are written there and kept, for checking with another reader.
int main(int argc, char** argv) {
    const bool keep = argc > 1;
    // Without an argument, a temporary folder named after the process id is used and later
    // removed.
    const auto folder =
        keep ? std::filesystem::path(argv[1])
             : std::filesystem::temp_directory_path() / ("horalux-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The template is built once and reused for both row counts.
    const auto templ = makeTemplate(folder);
    std::printf("%-8s %12s %10s %9s %16s %14s %9s %8s\n", "rows", "engine s", "engine MB", "file MB",
                "libxlsxwriter s", "libxlsxwriter MB", "file MB", "ratio");
    double engine100 = 0;
    for (int rows : {100000, 200000}) {
        const auto engineOut = folder / ("engine-" + std::to_string(rows) + ".xlsx");
        const auto lxwOut = folder / ("libxlsxwriter-" + std::to_string(rows) + ".xlsx");
        // Each run happens in its own child process, so the second run's peak memory does not
        // include the first's.
        const auto ours = measure(engineOut, [&] { runEngine(templ, engineOut, rows); });
        const auto theirs = measure(lxwOut, [&] { runXlsxwriter(lxwOut, rows); });
        // A ratio above 1 means the engine took longer than libxlsxwriter.
        std::printf("%-8d %12.3f %10.1f %9.1f %16.3f %14.1f %9.1f %8.2f\n", rows, ours.seconds,
                    ours.megabytes, ours.fileMegabytes, theirs.seconds, theirs.megabytes,
                    theirs.fileMegabytes, ours.seconds / theirs.seconds);
        if (rows == 100000) {
            // 100000 comes first in the list, so `engine100` is set before the 200000 row divides
            // by it.
            engine100 = ours.seconds;
        } else {
            // A value near 2.0 means time grew in proportion to the row count.
            std::printf("engine time, 200,000 rows / 100,000 rows: %.2f\n", ours.seconds / engine100);
        }
    }
    if (!keep) {
        std::filesystem::remove_all(folder);
    }
    return 0;
}
