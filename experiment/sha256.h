// SHA-256 (FIPS 180-4), for the record of an experiment: the fingerprint of the map it read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace driver {

class Sha256 {
 public:
  Sha256();
  // Takes the next bytes, in pieces of any size.
  void Add(std::string_view bytes);
  // The digest of every byte added, as 64 lowercase hexadecimal digits; the object is spent.
  std::string HexDigest();

 private:
  void Compress(const uint8_t* block);

  std::array<uint32_t, 8> state_;
  std::array<uint8_t, 64> block_{};
  std::size_t blockLength_ = 0;
  uint64_t length_ = 0;
};

}  // namespace driver
