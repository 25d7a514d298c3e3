#pragma once

namespace dao {

enum class OpenMode {
    Shared,
    Exclusive
};

// Type codes of the desktop database engine.
enum FieldType {
    dbBoolean = 1,
    dbByte = 2,
    dbInteger = 3,
    dbLong = 4,
    dbCurrency = 5,
    dbSingle = 6,
    dbDouble = 7,
    dbDate = 8,
    dbText = 10,
    dbMemo = 12
};

enum {
    dbFailOnError = 128,
    dbAutoIncrField = 16,
    dbDescending = 1,  // attribute of an index field
    dbRelationDontEnforce = 2,
    dbRelationUpdateCascade = 256,
    dbRelationDeleteCascade = 4096,
    dbOpenSnapshot = 4
};

// Size a Text field gets when none is given.
inline constexpr int kDefaultTextSize = 50;

}  // namespace dao
