// A catalogue read from a file, kept for the run: its title, its entries'
// labels and bytes, and the CommandCatalogue the list and the dispatch read
// them through.
#pragma once

#include <string>
#include <vector>

#include "catalogues/catalogue.h"

namespace catalogue_file {

class LoadedCatalogue {
 public:
  LoadedCatalogue() = default;
  LoadedCatalogue(const LoadedCatalogue&) = delete;
  LoadedCatalogue& operator=(const LoadedCatalogue&) = delete;

  // Text in code page 437, without NUL: the reader has checked it.
  void SetTitle(std::string title) { title_ = std::move(title); }
  void AddEntry(std::string label, const ControlSequence& bytes);
  void Clear();

  bool HasTitle() const { return !title_.empty(); }
  size_t Count() const { return labels_.size(); }
  // Valid until the next change; Count() must be 1..255.
  const CommandCatalogue& Catalogue();

 private:
  std::string title_;
  std::vector<std::string> labels_;
  std::vector<ControlSequence> sequences_;
  std::vector<CatalogueEntry> entries_;
  CommandCatalogue catalogue_{};
};

}  // namespace catalogue_file
