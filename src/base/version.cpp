namespace dezamar {
// The program's version, shown nowhere yet; keeps the core library non-empty from the start.
extern const char* const VERSION = "6.0";
}  // namespace dezamar
