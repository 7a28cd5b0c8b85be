#include "VdiTestUtil.h"

#include <random>

namespace {

using namespace vdit;

const char* const kSamples[] = {
    "REAL FUNCTION F(A, B)\nREAL A, B\nINTEGER I, S\nCHARACTER(5) T\nI = 0\nS = 0\n"
    "DO WHILE (I < 10)\n  I = I + 1\n  IF (I == 5) THEN\n    S = S + 2 * I\n  ELSEIF (I > 7) THEN\n"
    "    S = S - 1\n  ELSE\n    S = S + I ** 2\n  ENDIF\nEND DO\nT = VDISTRING('~##.#|$$&', 2.5, 'AB', "
    "'CD')\n"
    "F = SQRT(A * A + B * B) + S / 3 - MIN(A, 1) * MAX(B, 2, 3)\nEND FUNCTION F\n",
    "INTEGER FUNCTION G(P)\nINTEGER P, V(2:4)\nV(2:4) = (/ 1, 2, 3 /)\nP = P + V(3)\n"
    "IF (P > 100 .OR. .NOT. (P /= 3)) G = VDIIWERT('100', 1, 2)\nG = VDIISTRING('1;23', 1, 1, 0)\n"
    "END FUNCTION G\nINTEGER FUNCTION H\nINTEGER X\nX = 4\nH = G(X)\nEND FUNCTION H\n",
};

void CompileAndRun(const std::string& text) {
  auto set = MatVdiCompileTexts(nullptr, {{"REAL A\nREAL FUNCTION F(A)", {text}}});
  EXPECT_EQ(set == nullptr, MatVdiErrorFlag());
  if (!set) return;
  int32_t vector[kVdiVectorSize] = {};
  for (const auto& fn : set->functions) {
    MatVdiRunFunction(fn.get(), vector);
    // The run ends; a function without code or with a failure says so through the flag.
    if (fn->code.empty()) {
      EXPECT_TRUE(MatVdiErrorFlag());
    }
  }
}

TEST(VdiRobustness, TruncatedSourcesNeverCrash) {
  for (const char* sample : kSamples) {
    std::string text(sample);
    CompileAndRun(text);
    EXPECT_FALSE(MatVdiErrorFlag()) << "the whole sample runs: " << MatVdiLastErrorText();
    for (size_t n = 0; n < text.size(); ++n) CompileAndRun(text.substr(0, n));
    for (size_t n = 1; n < text.size(); ++n) CompileAndRun(text.substr(n));
  }
}

TEST(VdiRobustness, RandomTokensAndBytesNeverCrash) {
  static const char* const vocabulary[] = {"INTEGER ",
                                           "REAL ",
                                           "DOUBLE PRECISION ",
                                           "LOGICAL ",
                                           "CHARACTER(3) ",
                                           "FUNCTION ",
                                           "F",
                                           "G",
                                           "X",
                                           "Y",
                                           "(",
                                           ")",
                                           "(/",
                                           "/)",
                                           ",",
                                           ":",
                                           "=",
                                           "==",
                                           "+",
                                           "-",
                                           "*",
                                           "/",
                                           "**",
                                           "<",
                                           ">=",
                                           "/=",
                                           ".AND.",
                                           ".NOT.",
                                           ".TRUE.",
                                           "1",
                                           "0",
                                           "2.5",
                                           "1.5E-3",
                                           "'AB'",
                                           "'",
                                           "IF ",
                                           "THEN",
                                           "ELSE",
                                           "ELSEIF",
                                           "ENDIF",
                                           "DO ",
                                           "WHILE ",
                                           "ENDDO",
                                           "END ",
                                           "\n",
                                           "\r\n",
                                           "!x\n",
                                           ";c\n",
                                           "VDISTRING",
                                           "VDICWERT",
                                           "VDIINDEX",
                                           "SQRT",
                                           "LOG",
                                           "MAX",
                                           "MVK_DEBUG",
                                           "\xc3\xa4",
                                           " ",
                                           "\t",
                                           ".eq.",
                                           "#",
                                           "ü"};
  std::mt19937 random(20261214);
  std::uniform_int_distribution<size_t> pick(0, std::size(vocabulary) - 1);
  std::uniform_int_distribution<int> length(1, 80), byte(0, 255);
  for (int round = 0; round < 3000; ++round) {
    std::string text = round % 2 ? "INTEGER FUNCTION F\n" : "";
    int n = length(random);
    for (int k = 0; k < n; ++k) text += vocabulary[pick(random)];
    if (round % 3 == 0) text += "\nEND FUNCTION F";
    CompileAndRun(text);
  }
  for (int round = 0; round < 500; ++round) {
    std::string text = "REAL FUNCTION F\n";
    int n = length(random);
    for (int k = 0; k < n; ++k) text.push_back(static_cast<char>(byte(random)));
    CompileAndRun(text);
  }
}

}  // namespace
