// Simulator core placeholder.
namespace vorlax_sim { int Placeholder() { return 0; } }
