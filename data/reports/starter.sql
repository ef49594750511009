-- Starter report definitions of a new installation (positions 0 to 4). Field rows follow the value codes
-- of the definition tables: Row 0 ordinary / 1 column heading / 2 value; Grouping 0 ordinary / 1 level /
-- 2 summed; FieldSorting 0 none / 1 ascending / 2 descending; SelectedField 1 projects / 3 employees.
-- A code and its name grouped on one level give the group rows both, so a reader need not know the codes.

-- Time by project: a group per project with its hours and amount, the entries below it.
INSERT INTO Reports (ID, Name, Estimate, TypeReport, Template, Num, SelectedField)
VALUES (1, 'Time by project', 1, 0, 'time_by_project.xltx', 0, 1);
INSERT INTO ReportFields (Name, Report, "Row", Num, "Grouping", NumGrouping, FieldCondition, FieldSorting, NumSorting) VALUES
    ('Project', 1, 0, 1, 1, 1, 0, 1, 0),
    ('ProjectName', 1, 0, 2, 1, 1, 0, 0, 0),
    ('Start', 1, 0, 3, 0, 0, 0, 1, 0),
    ('EmployeeName', 1, 0, 4, 0, 0, 0, 1, 1),
    ('ActivityName', 1, 0, 5, 0, 0, 0, 0, 0),
    ('Purpose', 1, 0, 6, 0, 0, 0, 0, 0),
    ('Duration', 1, 0, 7, 2, 0, 0, 0, 0),
    ('Amount', 1, 0, 8, 2, 0, 0, 0, 0);

-- Expenses by employee: a group per employee with the total, the expense lines below it.
INSERT INTO Reports (ID, Name, Estimate, TypeReport, Template, Num, SelectedField)
VALUES (2, 'Expenses by employee', 2, 0, 'expenses_by_employee.xltx', 1, 3);
INSERT INTO ReportFields (Name, Report, "Row", Num, "Grouping", NumGrouping, FieldCondition, FieldSorting, NumSorting) VALUES
    ('Employee', 2, 0, 1, 1, 1, 0, 1, 0),
    ('EmployeeName', 2, 0, 2, 1, 1, 0, 0, 0),
    ('Start', 2, 0, 3, 0, 0, 0, 1, 0),
    ('Project', 2, 0, 4, 0, 0, 0, 0, 0),
    ('ExpenseTypeName', 2, 0, 5, 0, 0, 0, 0, 0),
    ('Purpose', 2, 0, 6, 0, 0, 0, 0, 0),
    ('Quantity', 2, 0, 7, 0, 0, 0, 0, 0),
    ('Amount', 2, 0, 8, 2, 0, 0, 0, 0);

-- Hours per project and employee: a crosstab of the time spent, a column per employee by name.
INSERT INTO Reports (ID, Name, Estimate, TypeReport, Template, Num, SelectedField)
VALUES (3, 'Hours per project and employee', 1, 1, 'hours_crosstab.xltx', 2, 0);
INSERT INTO ReportFields (Name, Report, "Row", Num, "Grouping", NumGrouping, FieldCondition, FieldSorting, NumSorting) VALUES
    ('Project', 3, 0, 1, 1, 0, 0, 1, 0),
    ('ProjectName', 3, 0, 2, 1, 0, 0, 0, 0),
    ('EmployeeName', 3, 1, 0, 0, 0, 0, 0, 0),
    ('Duration', 3, 2, 0, 0, 0, 0, 0, 0);

-- Billing summary: per project the hours and amounts, per employee below it; time and expenses both.
INSERT INTO Reports (ID, Name, Estimate, TypeReport, Template, Num, SelectedField)
VALUES (4, 'Billing summary', 3, 0, 'billing_summary.xltx', 3, 1);
INSERT INTO ReportFields (Name, Report, "Row", Num, "Grouping", NumGrouping, FieldCondition, FieldSorting, NumSorting) VALUES
    ('Project', 4, 0, 1, 1, 1, 0, 1, 0),
    ('ProjectName', 4, 0, 2, 1, 1, 0, 0, 0),
    ('EmployeeName', 4, 0, 3, 1, 2, 0, 1, 0),
    ('Duration', 4, 0, 4, 2, 0, 0, 0, 0),
    ('Amount', 4, 0, 5, 2, 0, 0, 0, 0);

-- Hours per project (chart): one row per project with its hours and amount, and a bar chart of the hours.
INSERT INTO Reports (ID, Name, Estimate, TypeReport, Template, Num, SelectedField)
VALUES (5, 'Hours per project (chart)', 1, 0, 'hours_chart.xltx', 4, 1);
INSERT INTO ReportFields (Name, Report, "Row", Num, "Grouping", NumGrouping, FieldCondition, FieldSorting, NumSorting) VALUES
    ('Project', 5, 0, 1, 1, 1, 0, 1, 0),
    ('ProjectName', 5, 0, 2, 1, 1, 0, 0, 0),
    ('Duration', 5, 0, 3, 2, 0, 0, 0, 0),
    ('Amount', 5, 0, 4, 2, 0, 0, 0, 0);
