#pragma once
// The save document a feature record belongs to, for records whose operations
// ask their siblings (quests ask the unlocks, the unlocks ask the quests, skills
// and talents spend gold). The document attaches its records when it is built;
// reading a stored document replaces each nested record by assignment, which
// keeps the link, and a copied record belongs to no document.

#include <stdexcept>

namespace Ravik
{
class Progress;
}

namespace Ravik::ProgressRecords
{

class DocumentLink
{
  public:
    DocumentLink() = default;
    DocumentLink(const DocumentLink&) {}
    DocumentLink& operator=(const DocumentLink&) { return *this; }

    void Attach(Progress& document) { this->document = &document; }
    // The owning document; a record outside a document is a programming error.
    Progress& Document() const
    {
        if (!document) throw std::logic_error("a feature record used outside its save document");
        return *document;
    }

  private:
    Progress* document = nullptr;
};

} // namespace Ravik::ProgressRecords
