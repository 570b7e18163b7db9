// Placeholder until these actions are written.
