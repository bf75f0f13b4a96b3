// The jobs library: job model, caches and despatch commands.
