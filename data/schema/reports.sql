-- Report definitions ("reports.mdb"). Stored by installations: renaming a table or a column breaks every
-- existing definition database. Keys never come back after a delete, so old references stay dangling
-- rather than pointing at someone else's row.
CREATE TABLE Reports (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL COLLATE NOCASE CHECK (length(Name) BETWEEN 1 AND 64),
    Estimate INTEGER NOT NULL DEFAULT 0,
    TypeReport INTEGER NOT NULL DEFAULT 0,
    Template TEXT NOT NULL DEFAULT '',
    Num INTEGER NOT NULL DEFAULT 0,
    SelectedField INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE ReportFields (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL COLLATE NOCASE,
    Report INTEGER NOT NULL,
    "Row" INTEGER NOT NULL DEFAULT 0,
    Num INTEGER NOT NULL DEFAULT 0,
    "Grouping" INTEGER NOT NULL DEFAULT 0,
    NumGrouping INTEGER NOT NULL DEFAULT 0,
    FieldCondition INTEGER NOT NULL DEFAULT 0,
    FieldSorting INTEGER NOT NULL DEFAULT 0,
    NumSorting INTEGER NOT NULL DEFAULT 0,
    Total INTEGER
);
CREATE INDEX ReportFieldsByReport ON ReportFields (Report);

CREATE TABLE ReportConditions (
    Name TEXT NOT NULL COLLATE NOCASE,
    IDField INTEGER NOT NULL
);
CREATE INDEX ReportConditionsByField ON ReportConditions (IDField);
