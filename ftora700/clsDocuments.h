#pragma once

#include "ftora700/clsCollection.h"
#include "ftora700/clsDocument.h"

#include <memory>

// Documents keyed by their Description (a second document with the same description is
// reachable by position only).
class clsDocuments : public ftora::Collection<clsDocument> {
public:
    // Replaces the list with the documents of a type (-1: every type), by type and
    // description. True when there is at least one.
    bool Load(int documentType);
    // Adds a document under its description.
    const std::shared_ptr<clsDocument> &Add(const std::shared_ptr<clsDocument> &document);
    // The document with that number; raises "not found" when the list has none.
    const std::shared_ptr<clsDocument> &ItemByDocumentId(qint64 documentId) const;
    bool ExistsDocumentId(qint64 documentId) const;

    // Installs the documents of a document information file (one template per line in
    // fixed columns: 12-14 type, 15-54 file name, 55-74 description, 75-329 details): a
    // template whose file name is known already is updated, any other added. All or
    // nothing; needs a system administrator. True when the file was installed.
    bool Install(const QString &path);
};
