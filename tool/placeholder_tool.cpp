// placeholder
namespace vorlax { namespace placeholder_tool { int x = 0; } }
