-- What the balance report's plans need beyond the host's own tables (hostdb/PlanSchema.h says the
-- same for a database file). The report reads its statement in parts over ranges of product codes:
-- a small part of a long period starts from its products' boxes through this index rather than
-- walking the whole period's receivings. Safe to run again on a database that has it: an upgrade does.
CREATE INDEX IF NOT EXISTS ix_lote_entrada_produto ON orvex_pcp.lote_entrada (sequencial_produto);
