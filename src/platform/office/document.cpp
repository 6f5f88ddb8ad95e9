// Filling a document template's bookmarks.
//
// The document's story parts (body, headers, footers) are held as XML trees;
// a bookmark is the content between its bookmarkStart and the bookmarkEnd of
// the same id, in document order. Replacing it works like deleting a range
// and typing: what lies wholly inside the range goes, the containers it only
// crosses stay (the paragraph of its end joins the first one when both sit
// in the same container), and the new run goes in right after the start.
#include "platform/office/document.h"

#include <set>
#include <vector>

#include "platform/office/internal.h"
#include "platform/os/paths.h"

namespace tav::office {

namespace {

using namespace detail;

constexpr const char* kWordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* kStrictWordNs = "http://purl.oclc.org/ooxml/wordprocessingml/main";
constexpr const char* kContentTypesPart = "[Content_Types].xml";

bool typeIs(const pugi::xml_node& rel, std::string_view suffix) {
  std::string_view t = rel.attribute("Type").value();
  return t.size() >= suffix.size() && t.substr(t.size() - suffix.size()) == suffix;
}

// Document order: the node after `n`, its own children first.
pugi::xml_node nextInOrder(pugi::xml_node n) {
  if (n.first_child()) return n.first_child();
  while (n && !n.next_sibling()) n = n.parent();
  return n ? n.next_sibling() : pugi::xml_node();
}

// The node after `n` and all it holds.
pugi::xml_node nextAfter(pugi::xml_node n) {
  while (n && !n.next_sibling()) n = n.parent();
  return n ? n.next_sibling() : pugi::xml_node();
}

pugi::xml_node previousInOrder(pugi::xml_node n) {
  if (pugi::xml_node p = n.previous_sibling()) {
    while (p.last_child()) p = p.last_child();
    return p;
  }
  return n.parent();
}

bool isAncestorOf(pugi::xml_node a, pugi::xml_node n) {
  for (; n; n = n.parent())
    if (n == a) return true;
  return false;
}

// Text split at line breaks ("\r\n", "\r" or "\n").
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out(1);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

}  // namespace

struct Document::Impl {
  struct Part {
    std::string name;
    pugi::xml_document doc;
    std::string w;  // the WordprocessingML prefix, "w:" as a rule
    bool changed = false;
  };

  std::string templatePath;
  ZipIn zip;
  pugi::xml_document types;
  bool typesChanged = false;
  std::vector<std::unique_ptr<Part>> parts;

  bool open(std::string* error);
  bool read(const std::string& part, pugi::xml_document& doc, std::string* error);
  bool bad(std::string* error, std::string_view what) {
    *error = message("Not a document template:", templatePath, what);
    return false;
  }
  void replace(Part& part, pugi::xml_node start, const std::string& text);
};

bool Document::Impl::read(const std::string& part, pugi::xml_document& doc, std::string* error) {
  zip_int64_t i = zip.find(part);
  if (i < 0) return bad(error, "it has no part " + part);
  std::string text;
  if (!zip.read(i, &text, error)) return false;
  if (!parseXml(doc, text, part, error)) {
    *error = message("Not a document template:", templatePath, *error);
    return false;
  }
  return true;
}

bool Document::Impl::open(std::string* error) {
  if (!zip.open(templatePath, error)) return false;
  pugi::xml_document rootRels;
  if (!read(kContentTypesPart, types, error) || !read("_rels/.rels", rootRels, error)) return false;
  std::string mainPart;
  for (pugi::xml_node rel : rootRels.document_element().children("Relationship"))
    if (typeIs(rel, "/officeDocument")) mainPart = resolvePart("", rel.attribute("Target").value());
  if (mainPart.empty()) return bad(error, "it names no document part");

  auto addPart = [&](const std::string& name) -> bool {
    auto p = std::make_unique<Part>();
    p->name = name;
    if (!read(name, p->doc, error)) return false;
    auto w = prefixOf(p->doc.document_element(), kWordNs);
    if (!w) w = prefixOf(p->doc.document_element(), kStrictWordNs);
    if (!w) return bad(error, name + " is not WordprocessingML");
    p->w = *w;
    parts.push_back(std::move(p));
    return true;
  };
  if (!addPart(mainPart)) return false;

  std::string relsPart = relsPartOf(mainPart);
  if (zip.find(relsPart) >= 0) {
    pugi::xml_document rels;
    if (!read(relsPart, rels, error)) return false;
    for (pugi::xml_node rel : rels.document_element().children("Relationship")) {
      if (std::string_view(rel.attribute("TargetMode").value()) == "External") continue;
      if (typeIs(rel, "/header") || typeIs(rel, "/footer"))
        if (!addPart(resolvePart(mainPart, rel.attribute("Target").value()))) return false;
    }
  }

  // A template's main part becomes a document's.
  for (pugi::xml_node o : types.document_element().children("Override")) {
    if (!sameNoCase(o.attribute("PartName").value(), "/" + mainPart)) continue;
    std::string_view type = o.attribute("ContentType").value();
    if (type == "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml") {
      o.attribute("ContentType") = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
      typesChanged = true;
    } else if (type == "application/vnd.ms-word.template.macroEnabledTemplate.main+xml") {
      o.attribute("ContentType") = "application/vnd.ms-word.document.macroEnabled.main+xml";
      typesChanged = true;
    }
  }
  return true;
}

void Document::Impl::replace(Part& part, pugi::xml_node start, const std::string& text) {
  const std::string& w = part.w;
  auto is = [&](const pugi::xml_node& n, const char* local) {
    return n.type() == pugi::node_element && n.name() == w + local;
  };
  auto ancestorParagraph = [&](pugi::xml_node n) {
    for (n = n.parent(); n; n = n.parent())
      if (is(n, "p")) return n;
    return pugi::xml_node();
  };
  const std::string idName = w + "id";
  const std::string id = start.attribute(idName.c_str()).value();

  pugi::xml_node end;
  for (pugi::xml_node n = nextInOrder(start); n; n = nextInOrder(n))
    if (is(n, "bookmarkEnd") && id == n.attribute(idName.c_str()).value()) {
      end = n;
      break;
    }

  // The paragraph that gets the text, and the run whose format it takes.
  pugi::xml_node anchor = ancestorParagraph(start);
  pugi::xml_node firstRun;
  for (pugi::xml_node n = nextInOrder(start); end && n && n != end; n = nextInOrder(n)) {
    if (!anchor && is(n, "p")) anchor = n;
    if (is(n, "r")) {
      firstRun = n;
      break;
    }
  }
  if (!anchor)
    for (pugi::xml_node n = nextInOrder(start); end && n && n != end; n = nextInOrder(n))
      if (is(n, "p")) {
        anchor = n;
        break;
      }
  pugi::xml_node formatFrom;
  if (firstRun) {
    formatFrom = firstRun.child((w + "rPr").c_str());
  } else if (anchor) {
    pugi::xml_node before;
    if (isAncestorOf(anchor, start))
      for (pugi::xml_node n = previousInOrder(start); n && n != anchor; n = previousInOrder(n))
        if (is(n, "r")) {
          before = n;
          break;
        }
    formatFrom = before ? before.child((w + "rPr").c_str())
                        : anchor.child((w + "pPr").c_str()).child((w + "rPr").c_str());
  }

  pugi::xml_document scratch;
  pugi::xml_node run = scratch.append_child((w + "r").c_str());
  if (formatFrom) {
    pugi::xml_node rPr = run.append_copy(formatFrom);
    rPr.set_name((w + "rPr").c_str());
    // Revision marks belong to the text they were made on, not to the new one.
    for (const char* mark : {"rPrChange", "ins", "del", "moveFrom", "moveTo"})
      while (pugi::xml_node m = rPr.child((w + mark).c_str())) rPr.remove_child(m);
  }
  std::vector<std::string> textLines = lines(text);
  for (size_t i = 0; i < textLines.size(); ++i) {
    if (i > 0) run.append_child((w + "br").c_str());
    if (textLines[i].empty()) continue;
    pugi::xml_node t = run.append_child((w + "t").c_str());
    t.append_attribute("xml:space") = "preserve";
    t.text() = textLines[i].c_str();
  }

  // What lies wholly inside the range goes; the containers it crosses stay.
  std::set<pugi::xml_node> crossed;
  for (pugi::xml_node n = end; n; n = n.parent()) crossed.insert(n);
  for (pugi::xml_node n = anchor; n; n = n.parent()) crossed.insert(n);
  auto isProperties = [&](const pugi::xml_node& n) {
    for (const char* p : {"pPr", "tcPr", "trPr", "tblPr", "tblPrEx", "tblGrid", "sectPr"})
      if (is(n, p)) return true;
    return false;
  };
  std::vector<pugi::xml_node> inside;
  for (pugi::xml_node n = end ? nextInOrder(start) : pugi::xml_node(); n && n != end;) {
    if (crossed.count(n)) {
      n = nextInOrder(n);
    } else if (isProperties(n) && crossed.count(n.parent())) {
      n = nextAfter(n);
    } else {
      inside.push_back(n);
      n = nextAfter(n);
    }
  }
  // Other bookmarks' marks inside the range are kept, at the new text.
  pugi::xml_document marksDoc;
  for (pugi::xml_node n : inside)
    for (pugi::xml_node m = n, stop = nextAfter(n); m && m != stop; m = nextInOrder(m))
      if ((is(m, "bookmarkStart") || is(m, "bookmarkEnd")) && id != m.attribute(idName.c_str()).value())
        marksDoc.append_copy(m);
  // A field only partly inside the range keeps its marks, or the document
  // would hold a field without its beginning or end: the marks of fields
  // that began before the range go before the new text, those of fields
  // that end after it go after.
  pugi::xml_document fieldsBefore, fieldsAfter;
  {
    std::vector<std::vector<pugi::xml_node>> open;  // parts of fields begun inside
    std::vector<pugi::xml_node> closing;             // parts of fields begun before
    for (pugi::xml_node n : inside)
      for (pugi::xml_node m = n, stop = nextAfter(n); m && m != stop; m = nextInOrder(m)) {
        const bool mark = is(m, "fldChar"), instruction = is(m, "instrText");
        if (!mark && !instruction) continue;
        const std::string_view type = mark ? m.attribute((w + "fldCharType").c_str()).value() : "";
        if (type == "begin") {
          open.push_back({m});
        } else if (type == "end" && !open.empty()) {
          open.pop_back();  // wholly inside: goes with the range
        } else {
          (open.empty() ? closing : open.back()).push_back(m);
        }
      }
    auto keep = [&](pugi::xml_document& into, pugi::xml_node part) {
      pugi::xml_node r = into.append_child((w + "r").c_str());
      if (pugi::xml_node rPr = part.parent().child((w + "rPr").c_str()); rPr && is(part.parent(), "r"))
        r.append_copy(rPr);
      r.append_copy(part);
    };
    for (pugi::xml_node part : closing) keep(fieldsBefore, part);
    for (auto& field : open)
      for (pugi::xml_node part : field) keep(fieldsAfter, part);
  }
  auto emptyCell = [&](pugi::xml_node tc) {
    for (pugi::xml_node c = tc.first_child(); c;) {
      pugi::xml_node next = c.next_sibling();
      if (!is(c, "tcPr")) tc.remove_child(c);
      c = next;
    }
    tc.append_child((w + "p").c_str());  // a cell holds one paragraph at least
  };
  for (pugi::xml_node n : inside) {
    if (is(n, "tc")) {
      emptyCell(n);
    } else if (is(n, "tr")) {
      const std::string tc = w + "tc";  // named: the range keeps only its pointer
      for (pugi::xml_node cell : n.children(tc.c_str())) emptyCell(cell);
    } else {
      n.parent().remove_child(n);
    }
  }

  // The end's paragraph joins the first one when both are in one container.
  pugi::xml_node endParagraph = end ? ancestorParagraph(end) : pugi::xml_node();
  if (anchor && endParagraph && endParagraph != anchor && endParagraph.parent() == anchor.parent()) {
    // The joined paragraph ends where the end's did, outside the range: a
    // section break on the end's mark stays, one on the first's goes with
    // the range (as it would when the range were deleted).
    const std::string pPrName = w + "pPr", sectPrName = w + "sectPr";
    pugi::xml_node anchorPr = anchor.child(pPrName.c_str());
    if (pugi::xml_node s = anchorPr.child(sectPrName.c_str())) anchorPr.remove_child(s);
    if (pugi::xml_node s = endParagraph.child(pPrName.c_str()).child(sectPrName.c_str())) {
      if (!anchorPr) anchorPr = anchor.prepend_child(pPrName.c_str());
      if (pugi::xml_node change = anchorPr.child((w + "pPrChange").c_str()))
        anchorPr.insert_copy_before(s, change);
      else
        anchorPr.append_copy(s);
    }
    pugi::xml_node from = end;
    while (from.parent() != endParagraph) from = from.parent();
    for (pugi::xml_node x = from; x;) {
      pugi::xml_node next = x.next_sibling();
      anchor.append_move(x);
      x = next;
    }
    endParagraph.parent().remove_child(endParagraph);
  }

  // The new text goes right after the start when the start is inside the
  // paragraph, else at the paragraph's beginning, after its properties; a
  // bookmark with no paragraph at all gets one beside its start.
  if (!anchor) anchor = start.parent().insert_child_after((w + "p").c_str(), start);
  pugi::xml_node after = isAncestorOf(anchor, start) ? start : anchor.child((w + "pPr").c_str());
  auto insert = [&](const pugi::xml_node& x) {
    after = after ? after.parent().insert_copy_after(x, after) : anchor.prepend_copy(x);
  };
  for (pugi::xml_node r : fieldsBefore.children()) insert(r);
  if (!text.empty()) insert(run);
  for (pugi::xml_node m : marksDoc.children()) insert(m);
  for (pugi::xml_node r : fieldsAfter.children()) insert(r);
  part.changed = true;
}

Document::Document() : impl_(std::make_unique<Impl>()) {}
Document::~Document() = default;

std::unique_ptr<Document> Document::open(std::string_view templatePath, std::string* error) {
  std::unique_ptr<Document> d(new Document());
  d->impl_->templatePath = tav::os::nativePath(templatePath);
  std::string e;
  if (!d->impl_->open(&e)) {
    if (error) *error = e;
    return nullptr;
  }
  return d;
}

bool Document::setBookmark(std::string_view name, std::string_view text) {
  const std::string clean = xmlClean(text);
  bool found = false;
  for (auto& part : impl_->parts) {
    const std::string& w = part->w;
    const std::string startName = w + "bookmarkStart", nameAttr = w + "name", idAttr = w + "id";
    std::vector<std::string> ids;
    for (pugi::xml_node n = part->doc.first_child(); n; n = nextInOrder(n))
      if (startName == n.name() && sameNoCase(n.attribute(nameAttr.c_str()).value(), name))
        ids.push_back(n.attribute(idAttr.c_str()).value());
    // Each replacement changes the tree, so each start is looked up afresh.
    for (const std::string& id : ids) {
      for (pugi::xml_node n = part->doc.first_child(); n; n = nextInOrder(n))
        if (startName == n.name() && id == n.attribute(idAttr.c_str()).value() &&
            sameNoCase(n.attribute(nameAttr.c_str()).value(), name)) {
          impl_->replace(*part, n, clean);
          found = true;
          break;
        }
    }
  }
  return found;
}

bool Document::save(std::string_view target) {
  std::string error;
  ReplacedFile file;
  if (!file.begin(target, &error)) {
    error_ = error;
    return false;
  }
  ZipOut out;
  if (!out.open(file.tempPath(), 6, &error)) {
    error_ = error;
    return false;
  }
  for (zip_int64_t i = 0; i < impl_->zip.count(); ++i) {
    std::string name = impl_->zip.name(i);
    const Impl::Part* changed = nullptr;
    for (const auto& p : impl_->parts)
      if (p->changed && sameNoCase(p->name, name)) changed = p.get();
    if (changed)
      out.addData(name, toXml(changed->doc));
    else if (impl_->typesChanged && sameNoCase(name, kContentTypesPart))
      out.addData(name, toXml(impl_->types));
    else
      out.addCopy(impl_->zip, i, name);
  }
  if (!out.close(&error) || !file.commit(&error)) {
    error_ = error;
    return false;
  }
  return true;
}

}  // namespace tav::office
