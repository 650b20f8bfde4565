// placeholder
namespace vorlax { namespace placeholder_selection { int x = 0; } }
