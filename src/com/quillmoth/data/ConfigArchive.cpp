/*
 * Unpacks a zip of configuration files and registers each XML file as a parsed table under its
 * base name. Data runs from readArchive, which loads the entries into memory, to registerFiles,
 * which picks, parses and hands on the tables. Failures of the reader or the parser surface as
 * ConfigArchiveError, naming the file where one is known.
 */
#include "com/quillmoth/data/ConfigArchive.h"

#include "host/utils/ByteArray.h"
#include "zipkit/zip/ZipEntry.h"
#include "zipkit/zip/ZipErrorEvent.h"
#include "zipkit/zip/ZipReader.h"

namespace com::quillmoth::data {

host::Ref<host::XML> XmlTables::getXml(std::string_view name) const {
  auto it = mTables.find(name);
  return it == mTables.end() ? nullptr : it->second;
}

std::vector<std::string> XmlTables::names() const {
  std::vector<std::string> out;
  for (const auto& [name, xml] : mTables) out.push_back(name);
  return out;
}

std::function<host::Ref<host::XML>(std::string_view)> XmlTables::lookup() const {
  // The function captures this, so the tables object must outlive it.
  return [this](std::string_view name) { return getXml(name); };
}

// The suffix match is case-sensitive and folders are dropped: "config/shop.xml" gives "shop", so
// files of equal base name in different folders share one table name.
std::optional<std::string> ConfigArchive::tableName(std::string_view filename) {
  constexpr std::string_view ext = ".xml";
  if (filename.size() < ext.size() || filename.substr(filename.size() - ext.size()) != ext) {
    return std::nullopt;
  }
  size_t slash = filename.rfind('/');
  std::string_view base = slash == std::string_view::npos ? filename : filename.substr(slash + 1);
  return std::string(base.substr(0, base.find(ext)));
}

// Files are parsed and handed on one by one, so when one throws, the tables before it have already
// been passed to addXml.
void ConfigArchive::registerFiles(const std::vector<ArchiveFile>& files, const AddXml& addXml) {
  for (const auto& file : files) {
    auto name = tableName(file.filename);
    if (!name) continue;
    host::Ref<host::XML> xml;
    std::string_view text(file.content);
    // Skips a UTF-8 byte order mark so that the parser starts at the markup.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    try {
      xml = host::XML::parse(text);
    } catch (const host::Error& e) {
      throw ConfigArchiveError("configuration file " + file.filename +
                               " does not parse: " + e.message());
    }
    addXml(*name, xml);
  }
}

void ConfigArchive::registerFiles(const std::vector<ArchiveFile>& files, XmlTables& tables) {
  registerFiles(files, [&](const std::string& name, const host::Ref<host::XML>& xml) {
    tables.addXml(name, xml);
  });
}

std::vector<ArchiveFile> ConfigArchive::readArchive(const host::utils::ByteArray& bytes) {
  auto reader = host::make<zipkit::zip::ZipReader>("utf-8");
  std::string failure;
  reader->addEventListener(zipkit::zip::ZipErrorEvent::PARSE_ERROR,
                           host::Function([&failure](zipkit::zip::ZipErrorEvent* e) {
                             failure = e->text().empty() ? "unreadable" : e->text();
                           }));
  auto copy = host::make<host::utils::ByteArray>(bytes.bytes());
  try {
    reader->loadBytes(copy);
  } catch (const host::Error& e) {
    failure = e.message();
  }
  if (!failure.empty()) {
    throw ConfigArchiveError("configuration archive cannot be read (" + failure + ")");
  }
  std::vector<ArchiveFile> files;
  for (uint32_t i = 0; i < reader->getFileCount(); ++i) {
    auto entry = reader->getFileAt(i);
    // Reading the content can throw for a single entry, so it is caught here, where the filename
    // can be added. An entry with null content becomes an empty text.
    try {
      const auto& content = entry->content();
      files.push_back({entry->filename(),
                       content ? std::string(content->bytes().begin(), content->bytes().end())
                               : std::string()});
    } catch (const host::Error& e) {
      throw ConfigArchiveError("configuration archive entry " + entry->filename() +
                               " cannot be read (" + e.message() + ")");
    }
  }
  return files;
}

// The whole archive is read before the first table is registered, so an unreadable entry leaves
// nothing registered.
void ConfigArchive::registerArchive(const host::utils::ByteArray& bytes, const AddXml& addXml) {
  registerFiles(readArchive(bytes), addXml);
}

void ConfigArchive::registerArchive(const host::utils::ByteArray& bytes, XmlTables& tables) {
  registerFiles(readArchive(bytes), tables);
}

}  // namespace com::quillmoth::data
