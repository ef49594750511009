#!/usr/bin/env python3
"""Builds the report templates of an installation (.xltx) beside itself: general ones for list and cross
reports, and one for each starter report definition (data/reports/starter.sql).

Standard library only; the output is byte-identical from run to run (fixed zip times), so the generated
files are committed with this script. Layout the generators rely on: the anchor "Report" (A6) holds the
column headings, row 7 is the styled data row, and a list report with g grouping levels keeps g + 1 empty
rows below it, formatted like it (the rows the generator inserts land there), then the footer. A flat
list's footer totals span the data row and the empty row, so they grow with the inserted rows. Grouped
reports carry their sums on the group rows as values, and every amount also stands on its own detail
row: their grand total adds only the outermost group rows, the rows whose first column is not the single
space the generator writes into a grouping column below its own level. Every sheet prints one page wide,
repeats the column headings on each page and shows the title and "Page N of M" in its footer.
"""
import os
import zipfile
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
SHEET = "Sheet1"
ANCHOR = 6

# Cell formats, index into cellXfs.
(DEFAULT, TITLE, LABEL, DATE, HEADER, TEXT, DATA_DATE, DURATION, AMOUNT, QUANTITY, FOOT, FOOT_DURATION, FOOT_AMOUNT,
 HEADER_NUMBER) = range(14)

STYLES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="3"><numFmt numFmtId="164" formatCode="#,##0.00"/><numFmt numFmtId="165" formatCode="[h]:mm"/><numFmt numFmtId="166" formatCode="0.00"/></numFmts>
<fonts count="3"><font><sz val="11"/><name val="Calibri"/><family val="2"/></font><font><b/><sz val="11"/><name val="Calibri"/><family val="2"/></font><font><b/><sz val="14"/><name val="Calibri"/><family val="2"/></font></fonts>
<fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill><fill><patternFill patternType="solid"><fgColor rgb="FFE2EFDA"/><bgColor indexed="64"/></patternFill></fill></fills>
<borders count="3"><border><left/><right/><top/><bottom/><diagonal/></border><border><left/><right/><top/><bottom style="thin"><color auto="1"/></bottom><diagonal/></border><border><left/><right/><top style="thin"><color auto="1"/></top><bottom/><diagonal/></border></borders>
<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>
<cellXfs count="14">
<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>
<xf numFmtId="0" fontId="2" fillId="0" borderId="0" xfId="0" applyFont="1"/>
<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>
<xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>
<xf numFmtId="0" fontId="1" fillId="2" borderId="1" xfId="0" applyFont="1" applyFill="1" applyBorder="1"/>
<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>
<xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1" applyAlignment="1"><alignment horizontal="center"/></xf>
<xf numFmtId="165" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>
<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>
<xf numFmtId="166" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>
<xf numFmtId="0" fontId="1" fillId="0" borderId="2" xfId="0" applyFont="1" applyBorder="1"/>
<xf numFmtId="165" fontId="1" fillId="0" borderId="2" xfId="0" applyNumberFormat="1" applyFont="1" applyBorder="1"/>
<xf numFmtId="164" fontId="1" fillId="0" borderId="2" xfId="0" applyNumberFormat="1" applyFont="1" applyBorder="1"/>
<xf numFmtId="0" fontId="1" fillId="2" borderId="1" xfId="0" applyFont="1" applyFill="1" applyBorder="1" applyAlignment="1"><alignment horizontal="right"/></xf>
</cellXfs>
<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>
</styleSheet>
"""

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>
</Types>
"""

ROOT_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>
"""

CHART_TYPES = """<Override PartName="/xl/drawings/drawing1.xml" ContentType="application/vnd.openxmlformats-officedocument.drawing+xml"/>
<Override PartName="/xl/charts/chart1.xml" ContentType="application/vnd.openxmlformats-officedocument.drawingml.chart+xml"/>
"""

WORKBOOK_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>
"""

# Data row style of each working-table field.
FIELD_STYLE = {"Start": DATA_DATE, "Duration": DURATION, "Amount": AMOUNT, "Quantity": QUANTITY}


def col(index):
    letters = ""
    while index:
        index, rest = divmod(index - 1, 26)
        letters = chr(65 + rest) + letters
    return letters


def cell(ref, style, text=None, formula=None):
    if formula is not None:
        return '<c r="%s" s="%d"><f>%s</f></c>' % (ref, style, escape(formula))
    if text is not None:
        return '<c r="%s" s="%d" t="inlineStr"><is><t>%s</t></is></c>' % (ref, style, escape(text))
    return '<c r="%s" s="%d"/>' % (ref, style)


def heading_rows(company_col):
    """Report name, period and selection in columns A and B; the company block in a column to the right."""
    company = col(company_col)
    return {
        1: [cell("A1", TITLE), cell(company + "1", LABEL)],
        2: [cell("A2", LABEL, "From"), cell("B2", DATE), cell(company + "2", DEFAULT)],
        3: [cell("A3", LABEL, "To"), cell("B3", DATE), cell(company + "3", DEFAULT)],
        4: [cell("A4", LABEL, "Selection"), cell("B4", DEFAULT), cell(company + "4", DEFAULT)],
    }


def workbook_xml(company_col):
    company = "$" + col(company_col)
    names = [("Address", company + "$2"), ("CompanyName", company + "$1"), ("DateBegin", "$B$2"),
             ("DateEnd", "$B$3"), ("PhoneFax", company + "$3"), ("Report", "$A$%d" % ANCHOR),
             ("ReportName", "$A$1"), ("Selected", "$B$4"), ("WebEmail", company + "$4")]
    defined = ['<definedName name="_xlnm.Print_Titles" localSheetId="0">%s!$%d:$%d</definedName>'
               % (SHEET, ANCHOR, ANCHOR)]
    defined += ['<definedName name="%s">%s!%s</definedName>' % (n, SHEET, ref) for n, ref in names]
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
            '<workbookPr/><bookViews><workbookView activeTab="0"/></bookViews>'
            '<sheets><sheet name="%s" sheetId="1" r:id="rId1"/></sheets><definedNames>%s</definedNames>'
            '<calcPr calcId="0"/></workbook>\n' % (SHEET, "".join(defined)))


def header_footer_text(text):
    """Literal text in a header or footer: "&" starts a code there, "&&" prints one."""
    return text.replace("&", "&&")


def sheet_xml(rows, widths, title, landscape, hidden=(), drawing=False):
    """title: the footer's left part, literal text or a header/footer code such as &F (the file name)."""
    cols = "".join('<col min="%d" max="%d" width="%s" customWidth="1"/>' % (i + 1, i + 1, w)
                   for i, w in enumerate(widths))
    body = "".join('<row r="%d"%s>%s</row>' % (r, ' hidden="1"' if r in hidden else "", "".join(cells))
                   for r, cells in sorted(rows.items()))
    footer = "&L%s&RPage &P of &N" % title
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
            '<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>'
            '<dimension ref="A1:%s%d"/>'
            '<sheetViews><sheetView workbookViewId="0"><pane ySplit="%d" topLeftCell="A%d" activePane="bottomLeft" '
            'state="frozen"/><selection pane="bottomLeft" activeCell="A%d" sqref="A%d"/></sheetView></sheetViews>'
            '<sheetFormatPr defaultRowHeight="15"/><cols>%s</cols><sheetData>%s</sheetData>'
            '<pageMargins left="0.5" right="0.5" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>'
            '<pageSetup paperSize="9" orientation="%s" fitToWidth="1" fitToHeight="0"/>'
            '<headerFooter><oddFooter>%s</oddFooter></headerFooter>%s</worksheet>\n'
            % (col(len(widths)), max(rows), ANCHOR, ANCHOR + 1, ANCHOR + 1, ANCHOR + 1, cols, body,
               "landscape" if landscape else "portrait", escape(footer),
               '<drawing r:id="rId1"/>' if drawing else ""))


# Footer style of the fields a report totals.
FOOT_STYLE = {"Duration": FOOT_DURATION, "Amount": FOOT_AMOUNT, "Quantity": FOOT_AMOUNT}


def grand_total(letter, data, last_empty, levels):
    """A flat list sums its column. A grouped one adds the outermost group rows only: below them every
    row carries a single space in column A, and every amount below a group is already in its sum."""
    body = "%s%d:%s%d" % (letter, data, letter, last_empty)
    if not levels:
        return "SUM(%s)" % body
    return 'SUMIF(A%d:A%d,"<> ",%s)' % (data, last_empty, body)


class Plain:
    """columns: (heading, field, width); totals: the fields the footer totals (the summed fields of a
    grouped report). Data row 7, then levels + 1 empty rows, then the footer."""

    def __init__(self, title, columns, levels, totals, landscape=True):
        self.title, self.columns, self.levels, self.totals, self.landscape = title, columns, levels, totals, landscape

    def build(self, hidden_empty=False, drawing=False):
        data = ANCHOR + 1
        last_empty = data + self.levels + 1
        foot = last_empty + 1
        rows = heading_rows(len(self.columns))
        rows[ANCHOR] = [cell("%s%d" % (col(i + 1), ANCHOR), HEADER_NUMBER if f in FOOT_STYLE else HEADER, h)
                        for i, (h, f, _) in enumerate(self.columns)]
        # The empty rows carry the data row's formats too: the first rows below a group row are written
        # into them without an insert, and the rows inserted later copy their formats from those.
        for row in range(data, last_empty + 1):
            rows[row] = [cell("%s%d" % (col(i + 1), row), FIELD_STYLE.get(f, TEXT))
                         for i, (_, f, _) in enumerate(self.columns)]
        footer = []
        for i, (_, field, _) in enumerate(self.columns):
            ref = "%s%d" % (col(i + 1), foot)
            if i == 0:
                footer.append(cell(ref, FOOT, "Total"))
            elif field in self.totals:
                formula = grand_total(col(i + 1), data, last_empty, self.levels)
                footer.append(cell(ref, FOOT_STYLE.get(field, FOOT_AMOUNT), formula=formula))
            else:
                footer.append(cell(ref, FOOT))
        rows[foot] = footer
        hidden = range(data + 1, last_empty + 1) if hidden_empty else ()
        sheet = sheet_xml(rows, [w for _, _, w in self.columns], self.title, self.landscape, hidden, drawing)
        return sheet, len(self.columns)


def cross(title, row_headings, value_field):
    """Row headings, one value column (more are inserted to its right), the row total; the totals row
    below the data row receives the generator's column totals."""
    h = len(row_headings)
    value_style = FIELD_STYLE.get(value_field, AMOUNT)
    foot_style = FOOT_DURATION if value_field == "Duration" else FOOT_AMOUNT
    rows = heading_rows(h + 3)
    rows[ANCHOR] = ([cell("%s%d" % (col(i + 1), ANCHOR), HEADER, t) for i, (t, _) in enumerate(row_headings)]
                    + [cell("%s%d" % (col(h + 1), ANCHOR), HEADER_NUMBER),
                       cell("%s%d" % (col(h + 2), ANCHOR), HEADER_NUMBER, "Total")])
    rows[ANCHOR + 1] = ([cell("%s%d" % (col(i + 1), ANCHOR + 1), TEXT) for i in range(h)]
                        + [cell("%s%d" % (col(h + 1), ANCHOR + 1), value_style),
                           cell("%s%d" % (col(h + 2), ANCHOR + 1), value_style)])
    rows[ANCHOR + 2] = ([cell("A%d" % (ANCHOR + 2), FOOT, "Total")]
                        + [cell("%s%d" % (col(i + 1), ANCHOR + 2), FOOT) for i in range(1, h)]
                        + [cell("%s%d" % (col(h + 1), ANCHOR + 2), foot_style),
                           cell("%s%d" % (col(h + 2), ANCHOR + 2), foot_style)])
    widths = [w for _, w in row_headings] + [16, 12, 30]
    return sheet_xml(rows, widths, title, True), h + 3


def chart_xml(title, name_col, value_col, data, last):
    """A bar per row of the report: categories from name_col, bars from value_col, rows data..last (the
    last one the hidden empty row, so the ranges grow with every inserted row and show no empty bar)."""
    def ref(letter, first, end):
        return "%s!$%s$%d:$%s$%d" % (SHEET, letter, first, letter, end)
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<c:chartSpace xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" '
            'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
            'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
            '<c:roundedCorners val="0"/><c:chart>'
            '<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:pPr><a:defRPr sz="1200" b="1"/></a:pPr><a:r><a:rPr lang="en-US" sz="1200" b="1"/>'
            '<a:t>%s</a:t></a:r></a:p></c:rich></c:tx><c:overlay val="0"/></c:title>'
            '<c:autoTitleDeleted val="0"/><c:plotArea><c:layout/>'
            '<c:barChart><c:barDir val="bar"/><c:grouping val="clustered"/><c:varyColors val="0"/>'
            '<c:ser><c:idx val="0"/><c:order val="0"/>'
            '<c:tx><c:strRef><c:f>%s!$%s$%d</c:f></c:strRef></c:tx>'
            '<c:spPr><a:solidFill><a:srgbClr val="4E8542"/></a:solidFill></c:spPr>'
            '<c:invertIfNegative val="0"/>'
            '<c:cat><c:strRef><c:f>%s</c:f></c:strRef></c:cat>'
            '<c:val><c:numRef><c:f>%s</c:f></c:numRef></c:val></c:ser>'
            '<c:gapWidth val="60"/><c:axId val="500010"/><c:axId val="500020"/></c:barChart>'
            '<c:catAx><c:axId val="500010"/><c:scaling><c:orientation val="maxMin"/></c:scaling><c:delete val="0"/>'
            '<c:axPos val="l"/><c:numFmt formatCode="General" sourceLinked="1"/><c:majorTickMark val="none"/>'
            '<c:minorTickMark val="none"/><c:tickLblPos val="nextTo"/>'
            '<c:txPr><a:bodyPr/><a:p><a:pPr><a:defRPr sz="800"/></a:pPr><a:endParaRPr lang="en-US"/></a:p></c:txPr>'
            '<c:crossAx val="500020"/><c:crosses val="autoZero"/>'
            '<c:auto val="1"/><c:lblAlgn val="ctr"/><c:lblOffset val="100"/><c:tickLblSkip val="1"/>'
            '<c:noMultiLvlLbl val="0"/></c:catAx>'
            '<c:valAx><c:axId val="500020"/><c:scaling><c:orientation val="minMax"/></c:scaling><c:delete val="0"/>'
            '<c:axPos val="t"/><c:majorGridlines/><c:numFmt formatCode="[h]:mm" sourceLinked="0"/>'
            '<c:majorTickMark val="out"/><c:minorTickMark val="none"/><c:tickLblPos val="nextTo"/>'
            '<c:crossAx val="500010"/><c:crosses val="max"/><c:crossBetween val="between"/></c:valAx>'
            '</c:plotArea><c:plotVisOnly val="1"/><c:dispBlanksAs val="gap"/></c:chart></c:chartSpace>\n'
            % (escape(title), SHEET, value_col, ANCHOR, ref(name_col, data, last), ref(value_col, data, last)))


def drawing_xml(first_col, last_col, first_row, last_row):
    """The chart's frame, zero-based cell corners; it keeps its size when rows are inserted beside it."""
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" '
            'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main">'
            '<xdr:twoCellAnchor editAs="oneCell">'
            '<xdr:from><xdr:col>%d</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>%d</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>'
            '<xdr:to><xdr:col>%d</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>%d</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>'
            '<xdr:graphicFrame macro=""><xdr:nvGraphicFramePr><xdr:cNvPr id="2" name="Chart 1"/><xdr:cNvGraphicFramePr/>'
            '</xdr:nvGraphicFramePr><xdr:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/></xdr:xfrm>'
            '<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/chart">'
            '<c:chart xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" '
            'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" r:id="rId1"/>'
            '</a:graphicData></a:graphic></xdr:graphicFrame><xdr:clientData/></xdr:twoCellAnchor></xdr:wsDr>\n'
            % (first_col - 1, first_row - 1, last_col - 1, last_row - 1))


def relationship(target, kind):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/%s" '
            'Target="%s"/></Relationships>\n' % (kind, target))


def write(name, built, extra=()):
    sheet, company_col = built
    types = CONTENT_TYPES
    if extra:
        types = types.replace("</Types>", CHART_TYPES + "</Types>")
    parts = [("[Content_Types].xml", types), ("_rels/.rels", ROOT_RELS),
             ("xl/workbook.xml", workbook_xml(company_col)), ("xl/_rels/workbook.xml.rels", WORKBOOK_RELS),
             ("xl/styles.xml", STYLES), ("xl/worksheets/sheet1.xml", sheet)] + list(extra)
    with zipfile.ZipFile(os.path.join(HERE, name), "w") as archive:
        for part, text in parts:
            info = zipfile.ZipInfo(part, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            archive.writestr(info, text.encode("utf-8"))


def chart_report(name, title, chart_title):
    """One row per project (code, name, hours, amount) and a bar chart of the hours to the right."""
    report = Plain(header_footer_text(title), [("Project", "Project", 10), ("Name", "ProjectName", 34),
                                               ("Hours", "Duration", 10), ("Amount", "Amount", 14)], 0,
                   {"Duration", "Amount"})
    data = ANCHOR + 1
    extra = [("xl/worksheets/_rels/sheet1.xml.rels", relationship("../drawings/drawing1.xml", "drawing")),
             ("xl/drawings/drawing1.xml", drawing_xml(6, 16, ANCHOR, ANCHOR + 40)),
             ("xl/drawings/_rels/drawing1.xml.rels", relationship("../charts/chart1.xml", "chart")),
             ("xl/charts/chart1.xml", chart_xml(chart_title, "B", "C", data, data + 1))]
    write(name, report.build(hidden_empty=True, drawing=True), extra)


# The general list columns; the grouped one leads with the usual outer groups.
GENERAL = [("Date", "Start", 11), ("Employee", "EmployeeName", 18), ("Project", "ProjectName", 30),
           ("Activity", "ActivityName", 18), ("Description", "Purpose", 38), ("Hours", "Duration", 9),
           ("Amount", "Amount", 12)]
GENERAL_GROUPED = [("Project", "ProjectName", 30), ("Employee", "EmployeeName", 18), ("Activity", "ActivityName", 18),
                   ("Date", "Start", 11), ("Description", "Purpose", 38), ("Hours", "Duration", 9),
                   ("Amount", "Amount", 12)]
SUMS = {"Duration", "Amount"}

if __name__ == "__main__":
    write("plain.xltx", Plain("&F", GENERAL, 0, SUMS).build())
    write("plain-grouped.xltx", Plain("&F", GENERAL_GROUPED, 4, SUMS).build())
    write("cross.xltx", cross("&F", [("Project", 34)], "Amount"))
    write("time_by_project.xltx", Plain("Time by project", [
        ("Project", "Project", 10), ("Name", "ProjectName", 34), ("Date", "Start", 11),
        ("Employee", "EmployeeName", 18), ("Activity", "ActivityName", 18), ("Description", "Purpose", 38),
        ("Hours", "Duration", 9), ("Amount", "Amount", 12)], 1, SUMS).build())
    write("expenses_by_employee.xltx", Plain("Expenses by employee", [
        ("Employee", "Employee", 10), ("Name", "EmployeeName", 18), ("Date", "Start", 11),
        ("Project", "Project", 10), ("Expense type", "ExpenseTypeName", 20), ("Description", "Purpose", 38),
        ("Quantity", "Quantity", 10), ("Amount", "Amount", 12)], 1, {"Amount"}).build())
    write("billing_summary.xltx", Plain("Billing summary", [
        ("Project", "Project", 10), ("Name", "ProjectName", 34), ("Employee", "EmployeeName", 20),
        ("Hours", "Duration", 10), ("Amount", "Amount", 14)], 2, SUMS, landscape=False).build())
    write("hours_crosstab.xltx", cross("Hours per project and employee", [("Project", 10), ("Name", 34)], "Duration"))
    chart_report("hours_chart.xltx", "Hours per project (chart)", "Hours per project")
