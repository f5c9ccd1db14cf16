<?php
	// record owner is current user
	$recordOwner = getLoggedMemberID();
