/*
 * Loads and saves the filter templates as one server file, leaving the XML layout to the
 * JobFilterRules functions, so each save sends the whole list.
 */
#include "manifests/JobFilterRequests.h"

#include "link/ServerFiles.h"

std::vector<TJFtemplate> LoadJobFilterTemplates()
{
    pugi::xml_document file;
    if (!LoadServerFile(QString::fromLatin1(JobFilterTemplatesFile), file))
        return {};
    return ReadJobFilterTemplates(file.document_element());
}

bool SaveJobFilterTemplates(const std::vector<TJFtemplate> &templates)
{
    pugi::xml_document doc;
    WriteJobFilterTemplates(templates, doc);
    return SaveServerFileSaying(QString::fromLatin1(JobFilterTemplatesFile), doc.document_element());
}
