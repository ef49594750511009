"""Reads the demo's reports back with openpyxl, independently of our own reader: page setup, grand totals,
crosstab totals and the chart's ranges. With --pdf it also checks the PDFs that LibreOffice printed of them.
Usage: check_demo_reports.py REPORTS_DIR [--pdf]. Prints one line per failed check; exits 1 when any failed,
77 when openpyxl (or, with --pdf, pdftotext) is missing."""
import datetime
import glob
import math
import os
import re
import shutil
import subprocess
import sys

try:
    import openpyxl
except ImportError:
    print("openpyxl is not installed (python3-openpyxl)")
    sys.exit(77)

FIRST_DATA_ROW = 7
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def total_row(ws):
    for row in range(FIRST_DATA_ROW, ws.max_row + 1):
        if ws.cell(row, 1).value == "Total":
            return row
    return 0


def number(value):
    """Numbers as the sheet holds them: durations ("[h]:mm") in days."""
    if isinstance(value, datetime.timedelta):
        return value.total_seconds() / 86400
    if isinstance(value, datetime.time):
        return (value.hour * 3600 + value.minute * 60 + value.second + value.microsecond / 1e6) / 86400
    return value if isinstance(value, (int, float)) else 0


def check_page_setup(name, ws):
    check(ws.title == "Horalux", "%s: sheet named %r" % (name, ws.title))
    props = ws.sheet_properties.pageSetUpPr
    check(props is not None and props.fitToPage, "%s: not fitted to the page" % name)
    check(ws.page_setup.fitToWidth == 1 and ws.page_setup.fitToHeight == 0,
          "%s: fit to %s wide, %s tall" % (name, ws.page_setup.fitToWidth, ws.page_setup.fitToHeight))
    check(ws.print_title_rows == "$6:$6", "%s: print titles %r" % (name, ws.print_title_rows))
    check(ws.oddFooter.left.text == ws["A1"].value, "%s: footer title %r" % (name, ws.oddFooter.left.text))
    check(ws.oddFooter.right.text == "Page &P of &N", "%s: footer pages %r" % (name, ws.oddFooter.right.text))


SUMIF = re.compile(r'^=SUMIF\(A(\d+):A(\d+),"<> ",([A-Z]+)(\d+):([A-Z]+)(\d+)\)$')
SUM = re.compile(r'^=SUM\(\$?([A-Z]+)\$?(\d+):\$?([A-Z]+)\$?(\d+)\)$')


def check_grouped_total(name, ws, foot):
    """The grand total adds the outermost group rows (column A not a single space) of the whole body, and
    so equals the sum of the rows below them, each counted once."""
    found = 0
    for cell in ws[foot][1:]:
        if not isinstance(cell.value, str) or not cell.value.startswith("="):
            continue
        match = SUMIF.match(cell.value)
        if not check(match, "%s: total %s is %r" % (name, cell.coordinate, cell.value)):
            continue
        found += 1
        first, last, letter = int(match.group(1)), int(match.group(2)), match.group(3)
        check(first == FIRST_DATA_ROW and int(match.group(4)) == first and int(match.group(6)) == last
              and match.group(5) == letter == cell.column_letter and last == foot - 1,
              "%s: total %s spans %s, body ends at %d" % (name, cell.coordinate, cell.value, foot - 1))
        groups = [r for r in range(first, last + 1) if ws.cell(r, 1).value not in (" ", None)]
        inner = [r for r in range(first, last + 1) if ws.cell(r, 1).value == " "]
        check(groups and inner, "%s: no group rows or no rows below them" % name)
        column = cell.column
        grand = sum(number(ws.cell(r, column).value) for r in groups)
        below = sum(number(ws.cell(r, column).value) for r in inner)
        # Below the outermost groups each amount stands once on the rows of the next level (the detail
        # rows, or the employees of a project): those add up to the grand total.
        check(math.isclose(grand, below, rel_tol=1e-9),
              "%s: %s adds %.6f, the rows below the groups %.6f" % (name, cell.coordinate, grand, below))
    check(found > 0, "%s: no grand total" % name)


def check_crosstab(name, ws, foot):
    check(ws.cell(foot, 2).value is None, "%s: the Name column has a total %r" % (name, ws.cell(foot, 2).value))
    for cell in ws[foot][2:]:
        if cell.value is None:
            continue
        match = SUM.match(cell.value)
        check(match and int(match.group(2)) == FIRST_DATA_ROW and int(match.group(4)) == foot - 1,
              "%s: column total %s is %r" % (name, cell.coordinate, cell.value))


def check_chart(name, ws, foot):
    charts = ws._charts
    if not check(len(charts) == 1, "%s: %d charts" % (name, len(charts))):
        return
    last_data = foot - 2  # the hidden empty row stands between the last project and the total
    check(ws.row_dimensions[foot - 1].hidden, "%s: row %d below the projects is not hidden" % (name, foot - 1))
    check(all(ws.cell(r, 1).value for r in range(FIRST_DATA_ROW, last_data + 1)),
          "%s: a row without a project among rows %d-%d" % (name, FIRST_DATA_ROW, last_data))
    series = charts[0].series
    check(len(series) == 1, "%s: %d series" % (name, len(series)))
    for ser in series:
        for what, ref, letter in (("categories", ser.cat.strRef.f, "B"), ("values", ser.val.numRef.f, "C")):
            expected = "Horalux!$%s$%d:$%s$%d" % (letter, FIRST_DATA_ROW, letter, foot - 1)
            check(ref == expected, "%s: chart %s %r, expected %r" % (name, what, ref, expected))
    total = ws.cell(foot, 3).value
    check(total == "=SUM(C%d:C%d)" % (FIRST_DATA_ROW, foot - 1), "%s: hours total %r" % (name, total))
    return last_data - FIRST_DATA_ROW + 1


def check_workbooks(folder):
    books = sorted(glob.glob(os.path.join(folder, "*.xlsx")))
    check(len(books) == 5, "%d workbooks in %s" % (len(books), folder))
    projects = {}
    for path in books:
        ws = openpyxl.load_workbook(path).active
        name = ws["A1"].value
        check_page_setup(name, ws)
        foot = total_row(ws)
        if not check(foot, "%s: no Total row" % name):
            continue
        if name == "Hours per project and employee":
            check_crosstab(name, ws, foot)
        elif name == "Hours per project (chart)":
            projects["chart"] = check_chart(name, ws, foot)
        else:
            check_grouped_total(name, ws, foot)
            if name == "Time by project":
                projects["list"] = sum(1 for r in range(FIRST_DATA_ROW, foot)
                                       if ws.cell(r, 1).value not in (" ", None))
    check(projects.get("chart") and projects.get("chart") == projects.get("list"),
          "the chart has %s projects, Time by project %s" % (projects.get("chart"), projects.get("list")))


def duration(days):
    minutes = int(round(days * 24 * 60))
    return "%d:%02d" % (minutes // 60, minutes % 60)


def pdf_pages(pdf):
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], check=True, capture_output=True,
                          text=True).stdout
    return text.split("\f")[:-1] if text.endswith("\f") else text.split("\f")


def check_time_by_project_pdf(folder):
    """LibreOffice recalculates the grand total to the sum of the detail rows, and prints the report one
    page wide: every page repeats the whole heading row and counts its pages."""
    path = glob.glob(os.path.join(folder, "Time_by_project*.xlsx"))
    if not check(len(path) == 1, "no Time by project workbook"):
        return
    ws = openpyxl.load_workbook(path[0]).active
    foot = total_row(ws)
    details = [r for r in range(FIRST_DATA_ROW, foot) if ws.cell(r, 1).value == " "]
    hours = duration(sum(number(ws.cell(r, 7).value) for r in details))
    amount = "{:,.2f}".format(sum(number(ws.cell(r, 8).value) for r in details))
    pages = pdf_pages(os.path.splitext(path[0])[0] + ".pdf")
    lines = [line.split() for page in pages for line in page.splitlines()]
    totals = [words for words in lines if words[:1] == ["Total"]]
    check(totals and totals[-1][1:] == [hours, amount],
          "Time by project PDF: total line %r, the detail rows add up to %s and %s" % (totals, hours, amount))
    count = len(pages)
    for number_, page in enumerate(pages, 1):
        heading = [words for words in (line.split() for line in page.splitlines()) if words[:1] == ["Project"]]
        check(heading and heading[0][-2:] == ["Hours", "Amount"],
              "Time by project PDF: page %d lacks the whole heading row" % number_)
        check("Page %d of %d" % (number_, count) in page, "Time by project PDF: page %d not numbered" % number_)
    rows = foot - FIRST_DATA_ROW + 1
    # A landscape page holds some 30 rows at full size and more when shrunk to the page's width; split
    # over two widths the report would take twice the pages.
    check(count <= math.ceil(rows / 30.0), "Time by project PDF: %d pages for %d rows" % (count, rows))
    print("Time by project: %d rows on %d pages, total %s %s" % (rows, count, hours, amount))


if __name__ == "__main__":
    folder = sys.argv[1]
    check_workbooks(folder)
    if "--pdf" in sys.argv[2:]:
        if not shutil.which("pdftotext"):
            print("pdftotext is not installed (poppler-utils)")
            sys.exit(77)
        check_time_by_project_pdf(folder)
    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)
