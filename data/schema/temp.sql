-- The working table ("temp.mdb"): emptied and refilled from the items of a period before every report.
-- Text compares without regard to case, as reports have always grouped and sorted it. Start holds the
-- day count (days since 1899-12-30, whole days), Duration a fraction of a day.
CREATE TABLE Expenses (
    Start REAL,
    TypeEntry INTEGER,
    Project TEXT COLLATE NOCASE,
    ProjectName TEXT COLLATE NOCASE,
    ProjectStatus INTEGER,
    Activity TEXT COLLATE NOCASE,
    ActivityName TEXT COLLATE NOCASE,
    ActivityStatus INTEGER,
    Employee TEXT COLLATE NOCASE,
    EmployeeName TEXT COLLATE NOCASE,
    EmployeeStatus INTEGER,
    ExpenseType TEXT COLLATE NOCASE,
    ExpenseTypeName TEXT COLLATE NOCASE,
    ExpenseTypeStatus INTEGER,
    Customer TEXT COLLATE NOCASE,
    Duration REAL,
    Quantity REAL,
    Amount REAL,
    Billable INTEGER,
    Purpose TEXT COLLATE NOCASE CHECK (length(Purpose) <= 150)
);
