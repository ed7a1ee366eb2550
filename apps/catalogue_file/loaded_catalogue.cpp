#include "apps/catalogue_file/loaded_catalogue.h"

namespace catalogue_file {

void LoadedCatalogue::AddEntry(std::string label, const ControlSequence& bytes) {
  labels_.push_back(std::move(label));
  sequences_.push_back(bytes);
}

void LoadedCatalogue::Clear() {
  title_.clear();
  labels_.clear();
  sequences_.clear();
  entries_.clear();
}

const CommandCatalogue& LoadedCatalogue::Catalogue() {
  // The entries point into the labels, so they are made once all are in.
  entries_.clear();
  for (size_t k = 0; k < labels_.size(); ++k) {
    entries_.push_back(CatalogueEntry{static_cast<uint8_t>(k + 1), labels_[k].c_str(), {}});
  }
  catalogue_ = CommandCatalogue{title_.c_str(), static_cast<uint8_t>(labels_.size()),
                                entries_.data(), sequences_.data()};
  return catalogue_;
}

}  // namespace catalogue_file
