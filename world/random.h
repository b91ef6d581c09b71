// The random numbers of a run. A run is repeated from its seed, and checked against an
// independent implementation, by exactly this generator and this reduction.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace world {

// The numbers of std::mt19937 from a 32-bit seed, made a block of 624 at a time: the twist and
// the tempering of a whole block are loops without branches that the compiler runs several
// numbers at a time, and a draw is then a load from the block.
class TwisterBlocks {
 public:
  static constexpr std::size_t kBlock = 624;
  using Block = std::array<uint32_t, kBlock>;

  // How many words the twist takes at a time: eight where the processor has AVX2, otherwise as
  // many as the compiler makes of the loops for every processor of its kind (four on x86-64).
  // Both give the same numbers.
  enum class Width { kFour, kEight };
  static Width Widest();

  explicit TwisterBlocks(uint32_t seed, Width width = Widest());
  // The next kBlock numbers of the sequence become Numbers().
  void MakeBlock();
  const Block& Numbers() const { return block_; }

 private:
  Block state_;
  Block block_;
  Width width_;
};

// The draws of a run. A draw is inlined where it is made: only the end of a block leaves the
// common path, and that is where a test's script, if any, takes the draws over.
class Random {
 public:
  explicit Random(uint32_t seed) : numbers_(seed) {}
  Random(const Random&) = delete;
  Random& operator=(const Random&) = delete;
  virtual ~Random() = default;

  // Uniform integer 0..n-1; n = 0 returns 0 and takes no draw.
  uint16_t RandomBelow(uint16_t n) {
    if (n == 0) return 0;
    if (next_ == TwisterBlocks::kBlock) [[unlikely]]
      return BelowAtBlockEnd(n);
    return Reduced(n, numbers_.Numbers()[next_++]);
  }

  // Draws made one after another as RandomBelow makes them, with the place in the block kept by
  // the run of draws itself, which gives it back to the generator as it ends. A loop that draws
  // thousands of numbers in a row and writes bytes between them, as a map's does, keeps the
  // place in a register this way: the compiler must take a written byte for any of the
  // generator's own data, and would read the place again after every one.
  class Run {
   public:
    explicit Run(Random& random) : random_(random), next_(random.next_) {}
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    ~Run() { random_.next_ = next_; }

    uint16_t RandomBelow(uint16_t n) {
      if (n == 0) return 0;
      if (next_ == TwisterBlocks::kBlock) [[unlikely]]
        return Handed([&] { return random_.BelowAtBlockEnd(n); });
      uint64_t product = uint64_t{random_.numbers_.Numbers()[next_++]} * n;
      if (static_cast<uint32_t>(product) < n) [[unlikely]]
        return Handed([&] { return random_.Redrawn(n, product); });
      return static_cast<uint16_t>(product >> 32);
    }

    // The block the next draws take their numbers from, and the place in it of the next one: the
    // end of the block while a new block, or a test's script, comes first. A caller that settles
    // draws from the numbers themselves passes them by.
    const TwisterBlocks::Block& Numbers() const { return random_.numbers_.Numbers(); }
    std::size_t Place() const { return next_; }
    void Pass(std::size_t count) { next_ += count; }

   private:
    // The generator's own draws, for the end of a block and a redraw, with the place handed over.
    template <typename Draw>
    uint16_t Handed(Draw draw) {
      random_.next_ = next_;
      uint16_t value = draw();
      next_ = random_.next_;
      return value;
    }

    Random& random_;
    std::size_t next_;
  };

 protected:
  // For a test's generator: from here on every draw is asked of Scripted until it gives none,
  // and then the seed's numbers go on from where they stood.
  void HoldForScript();
  // A drawn value below n >= 1 that a test gives instead of the seed's; a run's generator has
  // none.
  virtual std::optional<uint16_t> Scripted(uint16_t /*n*/) { return std::nullopt; }

 private:
  // Multiplies the number by n and keeps the high 32 bits; draws again only while the low 32
  // bits fall below 2^32 mod n, which a low part of n or more never does.
  uint16_t Reduced(uint16_t n, uint32_t number) {
    uint64_t product = uint64_t{number} * n;
    if (static_cast<uint32_t>(product) < n) [[unlikely]]
      return Redrawn(n, product);
    return static_cast<uint16_t>(product >> 32);
  }
  uint16_t Redrawn(uint16_t n, uint64_t product);
  uint16_t BelowAtBlockEnd(uint16_t n);
  uint32_t NextNumber();

  TwisterBlocks numbers_;
  // The next number of the block to draw; kBlock while a script holds the draws.
  std::size_t next_ = TwisterBlocks::kBlock;
  bool scripted_ = false;
  std::size_t heldAt_ = 0;
};

}  // namespace world
