// Placeholder until this platform layer is written.
