<?php
	// record owner is same as parent {{LOOKUP}}'s owner
	$recordOwner = getRecordOwner({{PARENT_LITERAL}}, $data[{{LOOKUP_LITERAL}}]) ?? getLoggedMemberID();
