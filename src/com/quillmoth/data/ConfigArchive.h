// The configuration archive's files registered by base name, as the start-up
// does it: a file whose name ends in ".xml" is parsed and registered under the
// part of its name after the last "/", up to the first ".xml"
// ("sub/levelchapter.xml" is "levelchapter"); a later file of the same base
// name replaces the earlier one; other files are skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Error.h"
#include "host/core/XML.h"

namespace host::utils {
class ByteArray;
}

namespace com::quillmoth::data {

// One file of the archive: its name and its (inflated) bytes.
struct ArchiveFile {
  std::string filename;
  std::string content;
};

// Raised for a file that does not parse; the message names the file.
class ConfigArchiveError : public host::Error {
 public:
  using host::Error::Error;
};

// The tables and layouts by base name (what the start-up keeps in the shared
// asset manager; tests and the validator use it on its own).
class XmlTables {
 public:
  void addXml(const std::string& name, const host::Ref<host::XML>& xml) { mTables[name] = xml; }
  // Null when nothing is registered under name.
  host::Ref<host::XML> getXml(std::string_view name) const;
  std::vector<std::string> names() const;
  // As a lookup for BaseConfig::init.
  std::function<host::Ref<host::XML>(std::string_view)> lookup() const;

 private:
  std::map<std::string, host::Ref<host::XML>, std::less<>> mTables;
};

class ConfigArchive {
 public:
  ConfigArchive() = delete;

  // The base name a file is registered under, or nothing for a file that is
  // not ".xml".
  static std::optional<std::string> tableName(std::string_view filename);

  using AddXml = std::function<void(const std::string& name, const host::Ref<host::XML>& xml)>;
  // Registers every ".xml" file in order. A file that does not parse raises
  // ConfigArchiveError naming it; the files before it stay registered.
  static void registerFiles(const std::vector<ArchiveFile>& files, const AddXml& addXml);
  static void registerFiles(const std::vector<ArchiveFile>& files, XmlTables& tables);

  // Every file of a ZIP archive held in memory, in archive order, read with the
  // project's ZIP reader. An archive that cannot be read to its end (cut
  // short, an unknown record, an entry that does not inflate) raises
  // ConfigArchiveError saying why.
  static std::vector<ArchiveFile> readArchive(const host::utils::ByteArray& bytes);
  // readArchive, then registerFiles.
  static void registerArchive(const host::utils::ByteArray& bytes, const AddXml& addXml);
  static void registerArchive(const host::utils::ByteArray& bytes, XmlTables& tables);
};

}  // namespace com::quillmoth::data
