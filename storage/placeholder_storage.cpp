// placeholder
namespace vorlax { namespace placeholder_storage { int x = 0; } }
