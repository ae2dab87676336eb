#include "com/quillmoth/data/ConfigArchive.h"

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
  return [this](std::string_view name) { return getXml(name); };
}

std::optional<std::string> ConfigArchive::tableName(std::string_view filename) {
  constexpr std::string_view ext = ".xml";
  if (filename.size() < ext.size() || filename.substr(filename.size() - ext.size()) != ext) {
    return std::nullopt;
  }
  size_t slash = filename.rfind('/');
  std::string_view base = slash == std::string_view::npos ? filename : filename.substr(slash + 1);
  return std::string(base.substr(0, base.find(ext)));
}

void ConfigArchive::registerFiles(const std::vector<ArchiveFile>& files, const AddXml& addXml) {
  for (const auto& file : files) {
    auto name = tableName(file.filename);
    if (!name) continue;
    host::Ref<host::XML> xml;
    std::string_view text(file.content);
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

}  // namespace com::quillmoth::data
